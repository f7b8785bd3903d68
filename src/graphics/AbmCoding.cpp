/*
 * Expands the two run codings into pixels, or walks them without storing anything. One walker per
 * coding holds all the parsing, and the public functions only choose what happens to its output,
 * so a check and a decode accept exactly the same input. Both walkers trim a run that overshoots
 * the picture and fail only when input runs out first. A picture of zero pixels succeeds without
 * reading a byte.
 */
#include "graphics/AbmCoding.h"

#include <algorithm>
#include <cstring>

#include "graphics/BmpDecode.h"

namespace {

// Walks the channel coding; with Write false it only checks that src completes the picture.
template <bool Write>
bool RunChannel(std::span<const std::byte> src, uint8_t* dst, size_t pixelCount) {
    const auto* s = reinterpret_cast<const uint8_t*>(src.data());
    const size_t n = src.size();
    // The total is a multiple of 3, so the last colour byte always completes a pixel and no pixel
    // is left without its alpha.
    size_t left = pixelCount * 3;  // colour bytes still to produce
    size_t i = 0;
    unsigned k = 0;  // colour bytes already written into the current pixel
    uint8_t* out = dst;
    while (left > 0) {
        // i never passes n, which keeps this unsigned subtraction from wrapping. A run of length 0
        // produces nothing but still uses two bytes, so the loop ends.
        if (n - i < 2) return false;
        const uint8_t code = s[i];
        const uint8_t arg = s[i + 1];
        i += 2;
        if (code != 0x00 && code != 0xFF) {
            if constexpr (Write) {
                out[k] = arg;
                // Alpha is stored only on completion: when several codes share a pixel, the one
                // supplying its third byte decides.
                if (++k == 3) {
                    out[3] = code;
                    out += 4;
                    k = 0;
                }
            }
            --left;
            continue;
        }
        size_t take = std::min<size_t>(arg, left);
        left -= take;
        if (code == 0xFF) {
            if (n - i < take) return false;
            if constexpr (Write) {
                const uint8_t* lit = s + i;
                // Finishes a pixel begun by an earlier code, so that the bulk copy starts on a
                // pixel boundary. With k = 1 and take = 9, two bytes go here, two whole pixels
                // follow, and the last byte leaves k = 1.
                while (take > 0 && k != 0) {
                    out[k] = *lit++;
                    --take;
                    if (++k == 3) {
                        out[3] = 0xFF;
                        out += 4;
                        k = 0;
                    }
                }
                const size_t whole = take / 3;
                BgrToOpaqueBgra(lit, whole, out);
                lit += whole * 3;
                out += whole * 4;
                take -= whole * 3;
                for (; take > 0; --take) out[k++] = *lit++;
            }
            // Uses arg because the writing branch has already counted take down. The clamp matters
            // when a trimmed run claims more bytes than src holds.
            i += std::min<size_t>(arg, n - i);
        } else if constexpr (Write) {
            while (take > 0 && k != 0) {
                out[k] = 0;
                --take;
                if (++k == 3) {
                    out[3] = 0;
                    out += 4;
                    k = 0;
                }
            }
            const size_t whole = take / 3;
            std::memset(out, 0, whole * 4);
            out += whole * 4;
            for (take -= whole * 3; take > 0; --take) out[k++] = 0;
        }
    }
    return true;
}

// Walks the index coding, handing each pixel (index, alpha) to put.
template <typename Put>
bool RunIndex(std::span<const std::byte> src, size_t pixelCount, Put&& put) {
    const auto* s = reinterpret_cast<const uint8_t*>(src.data());
    const size_t n = src.size();
    size_t done = 0;
    size_t i = 0;
    while (done < pixelCount) {
        if (n - i < 2) return false;
        const uint8_t code = s[i];
        const uint8_t arg = s[i + 1];
        i += 2;
        if (code == 0x00) {
            const size_t take = std::min<size_t>(arg, pixelCount - done);
            for (size_t j = 0; j < take; ++j) put(done + j, 0, 0);
            done += take;
        } else if (code == 0xFF) {
            const size_t take = std::min<size_t>(arg, pixelCount - done);
            if (n - i < take) return false;
            for (size_t j = 0; j < take; ++j) put(done + j, s[i + j], 0xFF);
            done += take;
            i += std::min<size_t>(arg, n - i);
        } else {
            // The code byte is the alpha and the second byte the index, hence the swapped order.
            put(done++, arg, code);
        }
    }
    return true;
}

}  // namespace

bool DecodeChannelCoding(std::span<const std::byte> src, uint8_t* dst, size_t pixelCount) {
    return RunChannel<true>(src, dst, pixelCount);
}

bool CheckChannelCoding(std::span<const std::byte> src, size_t pixelCount) {
    return RunChannel<false>(src, nullptr, pixelCount);
}

bool DecodeIndexCoding(std::span<const std::byte> src, uint8_t* indices, uint8_t* alpha, size_t pixelCount) {
    return RunIndex(src, pixelCount, [&](size_t p, uint8_t index, uint8_t a) {
        indices[p] = index;
        alpha[p] = a;
    });
}

bool DecodeIndexCodingBgra(std::span<const std::byte> src, std::span<const uint8_t, 1024> palette, uint8_t* dst,
                           size_t pixelCount) {
    return RunIndex(src, pixelCount, [&](size_t p, uint8_t index, uint8_t a) {
        uint8_t* o = dst + p * 4;
        // An index of at most 255 starts at byte 1020 at the latest, inside the 1024-byte palette.
        const uint8_t* c = palette.data() + index * 4;
        o[0] = c[0];
        o[1] = c[1];
        o[2] = c[2];
        o[3] = a;
    });
}

bool CheckIndexCoding(std::span<const std::byte> src, size_t pixelCount) {
    return RunIndex(src, pixelCount, [](size_t, uint8_t, uint8_t) {});
}
