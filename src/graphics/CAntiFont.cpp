#include "graphics/CAntiFont.h"

#include <strings.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "graphics/BitmapGlyph.h"
#include "graphics/GlyphBlend.h"
#include "graphics/MmxFlag.h"
#include "platform/MessageBox.h"
#include "platform/Services.h"
#include "platform/Sjis.h"

namespace {

using platform::LOGFONT;

constexpr int kWorkStride = CAntiFont::kWorkSize * 3;

// "設定するフォントのポイント数が文字描画バッファのサイズ以上のポイント数です。\nポイント数を小さくしてください。"
constexpr char kTooLargeText[] =
    "\x90\xdd\x92\xe8\x82\xb7\x82\xe9\x83\x74\x83\x48\x83\x93\x83\x67\x82\xcc\x83\x7c\x83\x43\x83\x93\x83\x67\x90"
    "\x94\x82\xaa\x95\xb6\x8e\x9a\x95\x60\x89\xe6\x83\x6f\x83\x62\x83\x74\x83\x40\x82\xcc\x83\x54\x83\x43\x83\x59"
    "\x88\xc8\x8f\xe3\x82\xcc\x83\x7c\x83\x43\x83\x93\x83\x67\x90\x94\x82\xc5\x82\xb7\x81\x42"
    "\n"
    "\x83\x7c\x83\x43\x83\x93\x83\x67\x90\x94\x82\xf0\x8f\xac\x82\xb3\x82\xad\x82\xb5\x82\xc4\x82\xad\x82\xbe\x82"
    "\xb3\x82\xa2\x81\x42";
// "CAntiFontクラス"
constexpr char kCaption[] = "CAntiFont\x83\x4e\x83\x89\x83\x58";
// "メイリオ"
constexpr char kMeiryo[] = "\x83\x81\x83\x43\x83\x8a\x83\x49";

bool IsLeadOrAt(unsigned char b) { return platform::IsGlyphLead(b) || b == '@'; }

std::string_view FaceOf(const LOGFONT& lf) {
    return std::string_view(lf.lfFaceName, strnlen(lf.lfFaceName, sizeof lf.lfFaceName));
}

// Face names compare without regard to ASCII case; the trail byte of a double-byte character
// is kept as it is so that different characters never compare equal.
std::string FoldFace(std::string_view face) {
    std::string out;
    out.reserve(face.size());
    for (size_t i = 0; i < face.size(); ++i) {
        unsigned char b = static_cast<unsigned char>(face[i]);
        if (platform::IsCp932Lead(b) && i + 1 < face.size()) {
            out += face[i];
            out += face[++i];
        } else {
            out += static_cast<char>(b >= 'A' && b <= 'Z' ? b + 32 : b);
        }
    }
    return out;
}

int AbsHeight(int32_t h) { return static_cast<int>(std::min<int64_t>(std::llabs(static_cast<int64_t>(h)), 0x3FFFFFFF)); }

bool SameFont(const LOGFONT& stored, const LOGFONT& lf) {
    return static_cast<int64_t>(AbsHeight(lf.lfHeight)) * 4 == AbsHeight(stored.lfHeight) &&
           FoldFace(FaceOf(stored)) == FoldFace(FaceOf(lf)) && stored.lfWidth == lf.lfWidth &&
           stored.lfEscapement == lf.lfEscapement && stored.lfOrientation == lf.lfOrientation &&
           stored.lfWeight == lf.lfWeight && stored.lfItalic == lf.lfItalic && stored.lfUnderline == lf.lfUnderline &&
           stored.lfStrikeOut == lf.lfStrikeOut && stored.lfCharSet == lf.lfCharSet &&
           stored.lfOutPrecision == lf.lfOutPrecision && stored.lfClipPrecision == lf.lfClipPrecision &&
           stored.lfQuality == lf.lfQuality && stored.lfPitchAndFamily == lf.lfPitchAndFamily;
}

// Text glyphs are painted as two bit planes, 256 bits a row, the leftmost pixel in the high
// bit of the first word: the half-bright shadow passes and the full-bright pass. A pixel reads
// 0xFF where the full plane is set, else 0x80 where the half plane is set, else 0, which is
// what painting the three passes over each other in grey would leave.
constexpr int kPlaneWords = CAntiFont::kWorkSize / 64;
using BitPlane = std::array<uint64_t, static_cast<size_t>(CAntiFont::kWorkSize) * kPlaneWords>;

struct CacheNode {
    uint32_t code = 0;
    int pixelSize = 0;
    char face[32] = {};
    uint8_t* mask = nullptr;  // in one of the cache's blocks
    size_t bytes = 0;
};

// The masks' memory: blocks that are filled one mask after the other and emptied together when
// the cache is flushed (kept for the masks that follow), so a miss allocates nothing.
class MaskArena {
public:
    uint8_t* Take(size_t bytes) {
        while (m_current < m_blocks.size() && m_used + bytes > m_blocks[m_current].size) ++m_current, m_used = 0;
        if (m_current == m_blocks.size()) {
            const size_t size = std::max(bytes, kBlockBytes);
            m_blocks.push_back({std::make_unique<uint8_t[]>(size), size});
            m_used = 0;
        }
        uint8_t* at = m_blocks[m_current].data.get() + m_used;
        m_used += bytes;
        return at;
    }
    void Empty() { m_current = 0, m_used = 0; }

private:
    static constexpr size_t kBlockBytes = 64 * 1024;
    struct Block {
        std::unique_ptr<uint8_t[]> data;
        size_t size = 0;
    };
    std::vector<Block> m_blocks;
    size_t m_current = 0, m_used = 0;
};

struct AntiFontState {
    bool created = false;
    std::vector<uint8_t> work;  // 256 x 256 x 3, top row first
    int dirtyX0 = 0, dirtyY0 = 0, dirtyX1 = 0, dirtyY1 = 0;

    bool fontSelected = false;
    std::unique_ptr<platform::IFont> font;  // the 4x font
    LOGFONT logFont;
    int faceId = 0;  // interned folded face name of logFont
    bool meiryo = false;
    int pixelSize = 0;
    int cellWidth = 0;
    platform::MonoGlyph glyph;  // reused from glyph to glyph
    BitPlane halfPlane{}, fullPlane{};
    int planeY0 = 0, planeY1 = 0;  // the plane rows that may hold ink
    bool workStale = false;        // the planes hold the last glyph; work lags behind them

    std::vector<CacheNode> nodes;  // in the order they were added
    std::unordered_map<uint64_t, size_t> index;  // key to node
    MaskArena masks;
    std::vector<std::string> faces;  // interned folded face names
    size_t cachedBytes = 0;
    uint32_t generation = 0;
};

AntiFontState& S() {
    static AntiFontState state;
    return state;
}

// A mask is found again only for the cell width it was cut to: two fonts of one face and size
// can measure different cells (a caller's height given as the em or as the cell), and a mask of
// another width read as the current one would be read past its end.
uint64_t KeyOf(uint32_t code, int pixelSize, int faceId, int cellWidth) {
    return static_cast<uint64_t>(code) << 32 | static_cast<uint64_t>(cellWidth & 0xFF) << 24 |
           static_cast<uint64_t>(pixelSize & 0xFF) << 16 | static_cast<uint64_t>(faceId & 0xFFFF);
}

int InternFace(const std::string& folded) {
    auto& faces = S().faces;
    for (size_t i = 0; i < faces.size(); ++i)
        if (faces[i] == folded) return static_cast<int>(i);
    faces.push_back(folded);
    return static_cast<int>(faces.size() - 1);
}

void MarkDirty(int x0, int y0, int x1, int y1) {
    auto& s = S();
    if (s.dirtyX0 >= s.dirtyX1 || s.dirtyY0 >= s.dirtyY1) {
        s.dirtyX0 = x0, s.dirtyY0 = y0, s.dirtyX1 = x1, s.dirtyY1 = y1;
        return;
    }
    s.dirtyX0 = std::min(s.dirtyX0, x0);
    s.dirtyY0 = std::min(s.dirtyY0, y0);
    s.dirtyX1 = std::max(s.dirtyX1, x1);
    s.dirtyY1 = std::max(s.dirtyY1, y1);
}

// Only the part that an earlier glyph drew needs clearing: the rest is black already.
void ClearWork() {
    auto& s = S();
    if (s.dirtyX0 < s.dirtyX1 && s.dirtyY0 < s.dirtyY1) {
        for (int y = s.dirtyY0; y < s.dirtyY1; ++y)
            std::memset(s.work.data() + y * kWorkStride + s.dirtyX0 * 3, 0, static_cast<size_t>(s.dirtyX1 - s.dirtyX0) * 3);
    }
    s.dirtyX0 = s.dirtyY0 = s.dirtyX1 = s.dirtyY1 = 0;
}

void ClearPlanes() {
    auto& s = S();
    if (s.planeY0 < s.planeY1) {
        const size_t from = static_cast<size_t>(s.planeY0) * kPlaneWords;
        const size_t count = static_cast<size_t>(s.planeY1 - s.planeY0) * kPlaneWords;
        std::memset(s.halfPlane.data() + from, 0, count * sizeof(uint64_t));
        std::memset(s.fullPlane.data() + from, 0, count * sizeof(uint64_t));
    }
    s.planeY0 = s.planeY1 = 0;
}

// Up to eight bytes of a packed row as one word, the first byte highest. When eight bytes may
// be read (readable), the bytes past count are loaded and masked off.
inline uint64_t LoadBits(const uint8_t* src, int count, bool readable) {
    uint64_t v = 0;
    if (count >= 8 || readable) {
        std::memcpy(&v, src, 8);
        if constexpr (std::endian::native == std::endian::little) v = __builtin_bswap64(v);
        return count >= 8 ? v : v & ~(~uint64_t{0} >> (8 * count));
    }
    for (int i = 0; i < count; ++i) v |= static_cast<uint64_t>(src[i]) << (56 - 8 * i);
    return v;
}

// 64 packed bits placed at column p of a plane row: the word they start in, what goes there
// and what spills into the next word (none past the row's end or its start).
struct Placed {
    int word = -1;
    uint64_t first = 0, second = 0;
};
inline Placed Place(int p, uint64_t bits) {
    Placed out;
    if (p <= -64 || p >= CAntiFont::kWorkSize) return out;
    if (p < 0) {
        bits <<= -p;
        p = 0;
    }
    const int sh = p & 63;
    out.word = p >> 6;
    out.first = bits >> sh;
    if (sh != 0 && out.word + 1 < kPlaneWords) out.second = bits << (64 - sh);
    return out;
}
inline void Deposit(uint64_t* row, const Placed& placed) {
    if (placed.word < 0) return;
    row[placed.word] |= placed.first;
    if (placed.word + 1 < kPlaneWords) row[placed.word + 1] |= placed.second;
}

// Paints the three passes as TextOut would with the cell's top-left at (0, 2 - o) and (2, -o)
// in half bright and at (2, 2 - o) in full bright: a glyph's first row lies at y + ascent - top.
// Pixels off the work surface are dropped.
void PaintPasses(const platform::MonoGlyph& g, int ascent, int o) {
    auto& s = S();
    const int ox = g.left, oy = 2 - o + ascent - g.top;  // the first pass; the others are shifted
    if (g.rows <= 0 || g.pitch <= 0) return;
    const int y0 = std::max(0, oy - 2), y1 = std::min(CAntiFont::kWorkSize, oy + g.rows);
    if (y0 >= y1) return;
    for (int j = std::max(0, y0 - oy); j < g.rows && oy + j - 2 < y1; ++j) {
        const uint8_t* src = g.packed.data() + static_cast<size_t>(j) * static_cast<size_t>(g.pitch);
        const int y = oy + j;
        const bool lower = y >= 0 && y < CAntiFont::kWorkSize, upper = y - 2 >= 0 && y - 2 < CAntiFont::kWorkSize;
        uint64_t* half = lower ? s.halfPlane.data() + static_cast<size_t>(y) * kPlaneWords : nullptr;
        uint64_t* full = lower ? s.fullPlane.data() + static_cast<size_t>(y) * kPlaneWords : nullptr;
        uint64_t* halfAbove = upper ? s.halfPlane.data() + static_cast<size_t>(y - 2) * kPlaneWords : nullptr;
        const size_t rowStart = static_cast<size_t>(j) * static_cast<size_t>(g.pitch);
        for (int i = 0; i < g.pitch; i += 8) {
            const bool readable = rowStart + static_cast<size_t>(i) + 8 <= g.packed.size();
            const uint64_t bits = LoadBits(src + i, std::min(8, g.pitch - i), readable);
            if (bits == 0) continue;
            const int x = ox + 8 * i;
            const Placed shifted = Place(x + 2, bits);  // the full pass and the upper half pass
            if (lower) {
                Deposit(half, Place(x, bits));
                Deposit(full, shifted);
            }
            if (upper) Deposit(halfAbove, shifted);
        }
    }
    if (s.planeY0 >= s.planeY1) {
        s.planeY0 = y0, s.planeY1 = y1;
    } else {
        s.planeY0 = std::min(s.planeY0, y0);
        s.planeY1 = std::max(s.planeY1, y1);
    }
}

// Per-nibble set-bit counts of v (0..4 in each nibble).
inline uint64_t NibbleCounts(uint64_t v) {
    v -= (v >> 1) & 0x5555555555555555ull;
    return (v & 0x3333333333333333ull) + ((v >> 2) & 0x3333333333333333ull);
}

// The block levels for eight byte lanes of full and half counts (each count at most 16).
inline uint64_t BlockLevels(uint64_t fullCounts, uint64_t halfCounts) {
    constexpr uint64_t kLanes = 0x00FF00FF00FF00FFull;
    auto level = [](uint64_t f, uint64_t h) { return (((f << 8) - f + (h << 7)) >> 4) & kLanes; };
    return level(fullCounts & kLanes, halfCounts & kLanes) |
           level((fullCounts >> 8) & kLanes, (halfCounts >> 8) & kLanes) << 8;
}

// Two words of byte lanes interleaved into 16 bytes, the first byte from the top of hi:
// out[2m] is byte 7 - m of hi and out[2m + 1] byte 7 - m of lo.
inline void InterleaveLanes(uint64_t hi, uint64_t lo, uint8_t* out) {
    if constexpr (std::endian::native == std::endian::little) {
        auto spread = [](uint64_t v) {  // four bytes into the low bytes of 16-bit lanes
            v = (v | v << 16) & 0x0000FFFF0000FFFFull;
            return (v | v << 8) & 0x00FF00FF00FF00FFull;
        };
        const uint64_t a = __builtin_bswap64(hi), b = __builtin_bswap64(lo);
        const uint64_t first = spread(a & 0xFFFFFFFF) | spread(b & 0xFFFFFFFF) << 8;
        const uint64_t second = spread(a >> 32) | spread(b >> 32) << 8;
        std::memcpy(out, &first, 8);
        std::memcpy(out + 8, &second, 8);
    } else {
        for (int m = 0; m < 8; ++m) {
            out[2 * m] = static_cast<uint8_t>(hi >> (8 * (7 - m)));
            out[2 * m + 1] = static_cast<uint8_t>(lo >> (8 * (7 - m)));
        }
    }
}

// The planes' version of the box filter below: each 4x4 block's sum is 255 for every full
// pixel and 128 for every half pixel, counted four columns at a time. The block columns that a
// mask column may not count (those at and past the cell width) are masked off the planes
// first, so every column is counted the same way and only the sums of the last three columns
// are divided by their own count.
void BoxFilterPlanes(uint8_t* mask) {
    auto& s = S();
    const int w = CAntiFont::MaskWidth(), rows = s.pixelSize, cell = s.cellWidth;
    const int words = std::min(kPlaneWords, (4 * cell + 63) / 64);  // plane words under the cell
    uint64_t keep[kPlaneWords] = {};
    for (int c = 0; c < cell && c < 16 * kPlaneWords; ++c) {
        const int n = std::min(4, cell - c);
        keep[c >> 4] |= static_cast<uint64_t>((0xF0 >> n) & 0xF) << (60 - 4 * (c & 15));
    }
    const int tail = std::max(0, cell - 3);  // columns from here on count fewer block columns
    uint8_t row[16 * kPlaneWords];
    for (int r = 0; r < rows; ++r) {
        uint8_t* out = mask + static_cast<size_t>(r) * w;
        const int y = 4 * r;
        if (y + 4 <= s.planeY0 || y >= s.planeY1) {
            std::memset(out, 0, static_cast<size_t>(w));
            continue;
        }
        const uint64_t* fp = s.fullPlane.data() + static_cast<size_t>(y) * kPlaneWords;
        const uint64_t* hp = s.halfPlane.data() + static_cast<size_t>(y) * kPlaneWords;
        for (int word = 0; word < words; ++word) {
            // Byte lanes of four-row sums: even nibbles (from the low end) in lo, odd in hi.
            uint64_t fLo = 0, fHi = 0, hLo = 0, hHi = 0;
            for (int j = 0; j < 4; ++j) {
                const uint64_t f = fp[j * kPlaneWords + word] & keep[word];
                const uint64_t h = hp[j * kPlaneWords + word] & keep[word] & ~f;
                const uint64_t fc = NibbleCounts(f), hc = NibbleCounts(h);
                fLo += fc & 0x0F0F0F0F0F0F0F0Full, fHi += (fc >> 4) & 0x0F0F0F0F0F0F0F0Full;
                hLo += hc & 0x0F0F0F0F0F0F0F0Full, hHi += (hc >> 4) & 0x0F0F0F0F0F0F0F0Full;
            }
            // Each byte lane: (255 x full + 128 x half) >> 4, worked out in 16-bit lanes.
            InterleaveLanes(BlockLevels(fHi, hHi), BlockLevels(fLo, hLo), row + 16 * word);
            for (int c = std::max(tail, 16 * word); c < cell && c < 16 * word + 16; ++c) {
                const int q = 15 - (c & 15), lane = 8 * (q >> 1);  // nibble q from the low end
                const int nf = static_cast<int>(((q & 1 ? fHi : fLo) >> lane) & 0xFF);
                const int nh = static_cast<int>(((q & 1 ? hHi : hLo) >> lane) & 0xFF);
                const int sum = 255 * nf + 128 * nh, n = cell - c;
                row[c] = static_cast<uint8_t>(n == 1 ? sum / 4 : n == 2 ? sum / 8 : sum / 12);
            }
        }
        // Past the plane words under the cell every column is 0 (words x 16 >= w).
        std::memcpy(out, row, static_cast<size_t>(std::min(w, 16 * words)));
        if (16 * words < w) std::memset(out + 16 * words, 0, static_cast<size_t>(w - 16 * words));
    }
    const size_t tailBytes = static_cast<size_t>(CAntiFont::MaskBytes()) - static_cast<size_t>(rows) * w;
    std::memset(mask + static_cast<size_t>(rows) * w, 0, tailBytes);
}

// Brings the work surface up to the planes (only looked at from outside).
void MaterialiseWork() {
    auto& s = S();
    if (!s.workStale) return;
    s.workStale = false;
    ClearWork();
    if (s.planeY0 >= s.planeY1) return;
    for (int y = s.planeY0; y < s.planeY1; ++y) {
        uint8_t* row = s.work.data() + y * kWorkStride;
        for (int x = 0; x < CAntiFont::kWorkSize; ++x) {
            const size_t word = static_cast<size_t>(y) * kPlaneWords + static_cast<size_t>(x >> 6);
            const uint64_t bit = uint64_t{1} << (63 - (x & 63));
            const uint8_t level = (s.fullPlane[word] & bit) ? 0xFF : (s.halfPlane[word] & bit) ? 0x80 : 0;
            if (level) std::memset(row + x * 3, level, 3);
        }
    }
    MarkDirty(0, s.planeY0, CAntiFont::kWorkSize, s.planeY1);
}

// Averages the 4x4 blocks of the work surface into the mask (red channel). The block columns
// of the last cell columns count only while column + k stays below the cell width.
void BoxFilter(uint8_t* mask) {
    auto& s = S();
    const int w = CAntiFont::MaskWidth(), rows = s.pixelSize, cell = s.cellWidth;
    std::memset(mask, 0, static_cast<size_t>(CAntiFont::MaskBytes()));
    const uint8_t* work = s.work.data();
    for (int r = 0; r < rows; ++r) {
        const uint8_t* block = work + (4 * r) * kWorkStride + 2;
        uint8_t* out = mask + static_cast<size_t>(r) * w;
        for (int c = 0; c < w; ++c) {
            const uint8_t* p = block + 4 * c * 3;
            if (c + 3 < cell) {
                int sum = 0;
                for (int j = 0; j < 4; ++j) {
                    const uint8_t* q = p + j * kWorkStride;
                    sum += q[0] + q[3] + q[6] + q[9];
                }
                out[c] = static_cast<uint8_t>(sum >> 4);
                continue;
            }
            int n = 0, sum = 0;
            for (int k = 0; k < 4 && c + k < cell; ++k, ++n)
                for (int j = 0; j < 4; ++j) sum += p[j * kWorkStride + k * 3];
            out[c] = n ? static_cast<uint8_t>(sum / (4 * n)) : 0;
        }
    }
}

int CellWidthFrom(platform::IFont* measuring) {
    int best = 0;
    for (uint32_t code : {0x815Cu, 0x82A0u}) {
        platform::CharABC abc;
        if (measuring && measuring->GetCharABCWidths(code, abc)) best = std::max(best, abc.abcB + abc.abcC);
    }
    return best;
}

}  // namespace

void CAntiFont::StaticInit() {
    const uint32_t generation = S().generation + 1;  // masks handed out before stay recognisably gone
    S() = AntiFontState{};
    S().generation = generation;
}

int CAntiFont::Create() {
    auto& s = S();
    if (s.created) return 1;
    s.work.assign(static_cast<size_t>(kWorkStride) * kWorkSize, 0);
    s.dirtyX0 = s.dirtyY0 = s.dirtyX1 = s.dirtyY1 = 0;
    s.created = true;
    return 1;
}

void CAntiFont::SetFont(LOGFONT& lf, platform::IFont* measuring) {
    auto& s = S();
    if (s.fontSelected && SameFont(s.logFont, lf)) return;
    if (static_cast<int64_t>(AbsHeight(lf.lfHeight)) * 4 > kWorkSize) {
        if (auto* box = platform::GetServices().messageBox) box->Show(kCaption, kTooLargeText, platform::MB_OK);
        lf.lfHeight = 64;
    }
    const int height = AbsHeight(lf.lfHeight);
    s.logFont = lf;
    s.logFont.lfFaceName[sizeof s.logFont.lfFaceName - 1] = '\0';
    s.logFont.lfHeight = -4 * height;
    s.faceId = InternFace(FoldFace(FaceOf(s.logFont)));
    s.meiryo = FoldFace(FaceOf(s.logFont)) == FoldFace(kMeiryo);
    s.font.reset();
    std::unique_ptr<platform::IFont> normal;
    if (auto* engine = platform::GetServices().fonts) {
        s.font = engine->CreateFont(s.logFont);
        if (!measuring) {
            LOGFONT plain = s.logFont;
            plain.lfHeight = lf.lfHeight;
            normal = engine->CreateFont(plain);
            measuring = normal.get();
        }
    }
    s.fontSelected = true;
    s.pixelSize = height;
    s.cellWidth = CellWidthFrom(measuring);
    if (s.cellWidth < s.pixelSize) s.cellWidth = s.pixelSize + 1;
    // Wider cells would make the averaging read past the work surface.
    s.cellWidth = std::min(s.cellWidth, kMaxCellWidth);
}

int CAntiFont::GetGlyph(uint32_t code, std::string_view chars, const uint8_t** mask) {
    auto& s = S();
    *mask = nullptr;
    const int bytes = MaskBytes();
    if (bytes <= 0 || chars.empty()) return 0;
    const uint64_t key = KeyOf(code, s.pixelSize, s.faceId, s.cellWidth);
    if (auto it = s.index.find(key); it != s.index.end()) {
        const CacheNode& node = s.nodes[it->second];
        *mask = node.mask;
        return static_cast<int>(node.bytes);
    }
    if (s.cachedBytes > kCacheLimit) ClearCache();
    CacheNode node;
    node.code = code;
    node.pixelSize = s.pixelSize;
    std::memcpy(node.face, s.logFont.lfFaceName, sizeof node.face);
    node.bytes = static_cast<size_t>(bytes);
    node.mask = s.masks.Take(node.bytes);
    RenderGlyph(chars, node.mask);
    *mask = node.mask;
    s.cachedBytes += node.bytes;
    s.index.emplace(key, s.nodes.size());
    s.nodes.push_back(node);
    return bytes;
}

void CAntiFont::RenderGlyph(std::string_view chars, uint8_t* mask) {
    auto& s = S();
    Create();
    ClearPlanes();
    const int len = CharLength(chars);
    if (len == 2 && chars[0] == '@') {
        s.workStale = false;
        ClearWork();
        DrawBitmapGlyph(chars.substr(0, 2));
        BoxFilter(mask);
        return;
    }
    s.workStale = true;
    if (len > 0) DrawTextGlyph(chars.substr(0, static_cast<size_t>(len)), len);
    BoxFilterPlanes(mask);
}

void CAntiFont::DrawTextGlyph(std::string_view chars, int count) {
    auto& s = S();
    if (!s.font || count <= 0 || chars.size() < static_cast<size_t>(count)) return;
    const auto* b = reinterpret_cast<const unsigned char*>(chars.data());
    const uint32_t code = count >= 2 ? (static_cast<uint32_t>(b[0]) << 8 | b[1]) : b[0];
    const int ascent = s.font->Metrics().ascent;
    int o = 0;
    if (s.meiryo) {
        o = std::clamp(s.font->Metrics().descent / 2, 0, 4 * s.pixelSize);
        switch (code) {
            case 0x8270: case 0x8290: case 0x8291: case 0x8299: o += 4; break;  // Ｑ ｐ ｑ ｙ
            case 0x8287: o += 8; break;                                         // ｇ
            case 0x828A: o += 9; break;                                         // ｊ
            default: break;
        }
    }
    if (!s.font->RenderMonoPacked(code, s.glyph)) return;
    PaintPasses(s.glyph, ascent, o);
}

void CAntiFont::DrawBitmapGlyph(std::string_view chars) {
    auto& s = S();
    const bool second = chars.size() >= 2 && chars[1] == '1';
    if (DrawPictureGlyph(second ? "FONT01" : "FONT00", 4 * s.pixelSize, s.work.data(), kWorkStride, kWorkSize))
        MarkDirty(0, 0, kWorkSize, kWorkSize);
}

void CAntiFont::DrawString(std::span<uint8_t> pixels, int x, int y, uint32_t colour, std::string_view text) {
    auto& s = S();
    const uint8_t r = colour & 0xFF, g = (colour >> 8) & 0xFF, b = (colour >> 16) & 0xFF;
    const bool pairs = ProcessUsesMmx();
    const int w = MaskWidth();
    size_t i = 0;
    while (i < text.size()) {
        std::string_view rest = text.substr(i);
        const int len = CharLength(rest);
        const auto* p = reinterpret_cast<const unsigned char*>(rest.data());
        const uint32_t code = len == 2 ? (static_cast<uint32_t>(p[0]) << 8 | p[1]) : p[0];
        const uint8_t* mask = nullptr;
        GetGlyph(code, rest.substr(0, static_cast<size_t>(len)), &mask);
        // A glyph that does not fit at the right or bottom is skipped, never cut.
        if (mask && x + w < kScreenW && y + s.pixelSize < kScreenH)
            BlendGlyphMask(pixels, x, y, mask, w, s.pixelSize, r, g, b, pairs);
        x += len == 2 ? s.cellWidth : s.cellWidth / 2 + 1;
        i += static_cast<size_t>(len);
    }
}

void CAntiFont::ClearCache() {
    auto& s = S();
    s.index.clear();
    s.nodes.clear();
    s.masks.Empty();
    s.cachedBytes = 0;
    ++s.generation;
}

void CAntiFont::StaticExit() {
    auto& s = S();
    ClearCache();
    const uint32_t generation = s.generation;
    s = AntiFontState{};
    s.generation = generation;  // masks handed out before stay recognisably gone
}

const LOGFONT& CAntiFont::LogFont() { return S().logFont; }
int CAntiFont::PixelSize() { return S().pixelSize; }
int CAntiFont::CellWidth() { return S().cellWidth; }
int CAntiFont::MaskWidth() { return (S().cellWidth + 7) & ~7; }
int CAntiFont::MaskBytes() { return ((S().pixelSize + 7) & ~7) * MaskWidth(); }
bool CAntiFont::IsCreated() { return S().created; }
uint32_t CAntiFont::CacheGeneration() { return S().generation; }
size_t CAntiFont::CachedBytes() { return S().cachedBytes; }
size_t CAntiFont::CachedGlyphs() { return S().nodes.size(); }
std::span<const uint8_t> CAntiFont::WorkSurface() {
    MaterialiseWork();
    return S().work;
}

int CAntiFont::CharLength(std::string_view text) {
    if (text.empty()) return 0;
    return IsLeadOrAt(static_cast<unsigned char>(text[0])) && text.size() >= 2 ? 2 : 1;
}
