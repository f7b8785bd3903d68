#include "graphics/engine/HuffDecode.h"

#include <cstring>

#include "platform/ByteReader.h"

namespace {

constexpr uint32_t kFirstInternal = 256;
constexpr uint32_t kNodeLimit = 511;
constexpr int kLookupBits = 12;

// The decoder's working state, reset by every HuffDecode.
struct HuffState {
    uint32_t child0[kNodeLimit];
    uint32_t child1[kNodeLimit];
    uint32_t nextNode;
    const unsigned char* ptr;
    const unsigned char* end;
    uint32_t cur;
    int bitsLeft;
    bool overrun;  // a bit was wanted beyond the end of the stream
};
HuffState g_huff;

// One lookup of kLookupBits bits gives up to two whole codes: most codes are short, so most
// lookups write two bytes.
struct LookupEntry {
    uint8_t sym[2];  // the bytes decoded, count of them
    uint8_t count;   // 0: the first code is longer than the lookup
    uint8_t len;     // bits consumed (kLookupBits when count is 0)
    uint8_t len1;    // bits of the first code
    uint16_t node;   // count 0: the internal node reached after kLookupBits bits
};
LookupEntry g_lookup[1u << kLookupBits];

uint32_t ReadBit() {
    HuffState& s = g_huff;
    if (--s.bitsLeft < 0) {
        if (s.ptr >= s.end) {
            s.overrun = true;
            s.bitsLeft = 0;
            return 0;
        }
        s.cur = *s.ptr++;
        s.bitsLeft = 7;
    }
    return (s.cur >> s.bitsLeft) & 1u;
}

uint32_t HuffReadTreeAt(int depth) {
    HuffState& s = g_huff;
    if (ReadBit() == 0) return HuffReadByte();
    uint32_t node = s.nextNode++;
    if (node >= kNodeLimit) return 0;  // a 256th internal node becomes leaf 0
    // depth is bounded by the 255 node numbers, so the recursion stays shallow.
    uint32_t zero = HuffReadTreeAt(depth + 1);
    s.child0[node] = zero;
    uint32_t one = HuffReadTreeAt(depth + 1);
    s.child1[node] = one;
    return node;
}

void BuildLookup(uint32_t root) {
    const HuffState& s = g_huff;
    // Walks from the root over the bits of p from bit `from` on; the node and bits used.
    auto walk = [&](uint32_t p, int from, uint32_t& node) {
        node = root;
        int len = 0;
        while (node >= kFirstInternal && from + len < kLookupBits) {
            const uint32_t bit = (p >> (kLookupBits - 1 - from - len)) & 1u;
            node = bit ? s.child1[node] : s.child0[node];
            ++len;
        }
        return len;
    };
    for (uint32_t p = 0; p < (1u << kLookupBits); ++p) {
        LookupEntry e{};
        uint32_t first = 0;
        const int len1 = walk(p, 0, first);
        if (first >= kFirstInternal) {
            e.count = 0;
            e.len = static_cast<uint8_t>(len1);
            e.node = static_cast<uint16_t>(first);
        } else {
            e.sym[0] = static_cast<uint8_t>(first);
            e.count = 1;
            e.len = e.len1 = static_cast<uint8_t>(len1);
            uint32_t second = 0;
            const int len2 = len1 < kLookupBits ? walk(p, len1, second) : 0;
            if (len2 > 0 && second < kFirstInternal) {
                e.sym[1] = static_cast<uint8_t>(second);
                e.count = 2;
                e.len = static_cast<uint8_t>(len1 + len2);
            }
        }
        g_lookup[p] = e;
    }
}

// 64 bits of the stream starting at bit position pos, most significant first; zeros past the end.
inline uint64_t Peek64(const unsigned char* begin, size_t size, uint64_t pos) {
    size_t byte = static_cast<size_t>(pos >> 3);
    uint64_t w = 0;
    if (byte + 8 <= size) {
        std::memcpy(&w, begin + byte, 8);
        w = __builtin_bswap64(w);
    } else {
        for (size_t i = 0; i < 8; ++i) w = (w << 8) | (byte + i < size ? begin[byte + i] : 0u);
    }
    return w << (pos & 7);
}

}  // namespace

uint32_t HuffReadByte() {
    HuffState& s = g_huff;
    // The remaining low bits of the current byte become the high bits of the value, the rest
    // comes from the top of the next byte; the count of bits left stays as it was.
    int k = s.bitsLeft;
    uint32_t high = (s.cur & ((1u << k) - 1u)) << (8 - k);
    if (s.ptr >= s.end) {
        s.overrun = true;
        return high & 0xFFu;
    }
    uint32_t next = *s.ptr++;
    s.cur = next;
    return (high | (next >> k)) & 0xFFu;
}

uint32_t HuffReadTree() { return HuffReadTreeAt(0); }

uint32_t HuffDeclaredLength(std::span<const std::byte> src) {
    return platform::ByteReader::U32At(src, 0).value_or(0);
}

namespace {

// Resets the decoder onto src's bit stream; false when src has no length field.
bool BeginStream(std::span<const std::byte> src) {
    HuffState& s = g_huff;
    std::memset(s.child0, 0, sizeof s.child0);
    std::memset(s.child1, 0, sizeof s.child1);
    s.nextNode = kFirstInternal;
    s.cur = 0;
    s.bitsLeft = 0;
    s.overrun = false;
    if (src.size() < 4) return false;
    s.ptr = reinterpret_cast<const unsigned char*>(src.data()) + 4;
    s.end = s.ptr + (src.size() - 4);
    return true;
}

// Length of the shortest code below an internal root (every internal node has two children).
uint32_t ShortestCode(uint32_t root) {
    const HuffState& s = g_huff;
    uint32_t level[kNodeLimit], next[kNodeLimit];
    size_t count = 1;
    level[0] = root;
    for (uint32_t depth = 1;; ++depth) {
        size_t nextCount = 0;
        for (size_t i = 0; i < count; ++i)
            for (uint32_t child : {s.child0[level[i]], s.child1[level[i]]}) {
                if (child < kFirstInternal) return depth;
                next[nextCount++] = child;
            }
        std::memcpy(level, next, nextCount * sizeof next[0]);
        count = nextCount;
    }
}

}  // namespace

uint32_t HuffYieldableLength(std::span<const std::byte> src) {
    if (!BeginStream(src)) return 0;
    const HuffState& s = g_huff;
    const uint32_t n = HuffDeclaredLength(src);
    const uint32_t root = HuffReadTree();
    if (s.overrun || n == 0) return 0;
    if (root < kFirstInternal) return n;
    const uint64_t bitsAfterTree = static_cast<uint64_t>(s.end - s.ptr) * 8 + static_cast<uint64_t>(s.bitsLeft);
    return n <= bitsAfterTree / ShortestCode(root) ? n : 0;
}

uint32_t HuffDecode(std::span<const std::byte> src, std::span<std::byte> dst) {
    HuffState& s = g_huff;
    if (!BeginStream(src)) return 0;
    const uint32_t n = HuffDeclaredLength(src);
    const auto* begin = reinterpret_cast<const unsigned char*>(src.data()) + 4;
    const size_t size = src.size() - 4;

    const uint32_t root = HuffReadTree();
    if (s.overrun || n == 0 || n > dst.size()) return 0;
    auto* out = reinterpret_cast<unsigned char*>(dst.data());

    if (root < kFirstInternal) {
        std::memset(out, static_cast<int>(root), n);
        return n;
    }

    BuildLookup(root);
    const uint64_t totalBits = static_cast<uint64_t>(size) * 8;
    uint64_t pos = static_cast<uint64_t>(s.ptr - begin) * 8 - static_cast<uint64_t>(s.bitsLeft);
    uint32_t written = 0;
    while (written < n) {
        // One 64-bit window serves several codes: at least 57 of its bits are valid.
        uint64_t w = Peek64(begin, size, pos);
        int used = 0;
        while (used + kLookupBits <= 57 && written < n) {
            const LookupEntry e = g_lookup[(w << used) >> (64 - kLookupBits)];
            if (e.count == 0) break;
            if (written + 2 > n) {
                // The last byte: only the first code belongs to the text.
                out[written++] = e.sym[0];
                used += e.len1;
                break;
            }
            std::memcpy(out + written, e.sym, 2);  // the second byte is overwritten when count is 1
            used += e.len;
            written += e.count;
        }
        pos += static_cast<uint64_t>(used);
        if (pos > totalBits) return 0;
        if (written == n) break;
        if (used + kLookupBits <= 57) {
            // A code longer than the lookup: walk the rest of it bit by bit.
            const LookupEntry e = g_lookup[(w << used) >> (64 - kLookupBits)];
            uint32_t node = e.node;
            pos += e.len;
            while (node >= kFirstInternal) {
                if (pos >= totalBits) return 0;
                uint32_t bit = (begin[pos >> 3] >> (7 - (pos & 7))) & 1u;
                ++pos;
                node = bit ? s.child1[node] : s.child0[node];
            }
            if (pos > totalBits) return 0;
            out[written++] = static_cast<unsigned char>(node);
        }
    }
    return n;
}
