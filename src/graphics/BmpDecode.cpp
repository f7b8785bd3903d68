/*
 * Turns the uncompressed pixel rows of a bitmap held in memory into tightly packed top-down
 * output. Each file decoder first has the whole row range checked against the file, then fetches
 * rows one by one in output order, so a failed check leaves the output untouched. Indexed rows are
 * copied as they are or looked up in the palette, while three-byte pixels, from a file or a raw
 * buffer, share one widening routine. The caller provides an output buffer large enough for every
 * pixel.
 */
#include "graphics/BmpDecode.h"

#include <bit>
#include <cstring>

size_t BmpRowStride(int32_t width, unsigned bytesPerPixel) {
    // Rounds up to a multiple of 4: width 5 at 3 bytes gives 15, and (15 + 3) & ~3 is 16.
    return (static_cast<size_t>(width) * bytesPerPixel + 3) & ~size_t{3};
}

uint64_t BmpRowsLength(const AbmHeader& h, unsigned bytesPerPixel) {
    if (!AbmSizeOk(h.width, h.rows())) return 0;
    return static_cast<uint64_t>(BmpRowStride(h.width, bytesPerPixel)) * (h.rows() - 1) +
           static_cast<uint64_t>(h.width) * bytesPerPixel;
}

namespace {

// The stored row that becomes output row y, or null when the rows do not fit.
const uint8_t* RowsBase(std::span<const std::byte> file, const AbmHeader& h, unsigned bpp) {
    const uint64_t len = BmpRowsLength(h, bpp);
    // The offset is tested first so that the unsigned subtraction cannot wrap.
    if (len == 0 || h.offBits > file.size() || file.size() - h.offBits < len) return nullptr;
    return reinterpret_cast<const uint8_t*>(file.data()) + h.offBits;
}

const uint8_t* StoredRow(const uint8_t* base, const AbmHeader& h, unsigned bpp, uint32_t y) {
    const size_t stride = BmpRowStride(h.width, bpp);
    // With 3 bottom-up rows, output row 0 reads stored row 2.
    const uint32_t stored = h.bottomUp() ? h.rows() - 1 - y : y;
    return base + stride * stored;
}

}  // namespace

std::span<const uint8_t, kAbmPaletteSize> BmpPalette(std::span<const std::byte> file, bool* ok) {
    static const uint8_t kEmpty[kAbmPaletteSize] = {};
    *ok = file.size() >= kAbmPaletteOffset + kAbmPaletteSize;
    // The span's extent is fixed, so failure yields a zeroed palette and only ok tells it apart.
    if (!*ok) return std::span<const uint8_t, kAbmPaletteSize>(kEmpty, kAbmPaletteSize);
    return std::span<const uint8_t, kAbmPaletteSize>(
        reinterpret_cast<const uint8_t*>(file.data()) + kAbmPaletteOffset, kAbmPaletteSize);
}

bool DecodeBmp8(std::span<const std::byte> file, const AbmHeader& h, uint8_t* indices) {
    const uint8_t* base = RowsBase(file, h, 1);
    if (!base) return false;
    const size_t w = static_cast<size_t>(h.width);
    for (uint32_t y = 0; y < h.rows(); ++y) std::memcpy(indices + w * y, StoredRow(base, h, 1, y), w);
    return true;
}

bool DecodeBmp8ToBgra(std::span<const std::byte> file, const AbmHeader& h, uint8_t* dst) {
    bool ok = false;
    const auto palette = BmpPalette(file, &ok);
    const uint8_t* base = RowsBase(file, h, 1);
    if (!ok || !base) return false;
    const size_t w = static_cast<size_t>(h.width);
    for (uint32_t y = 0; y < h.rows(); ++y) {
        const uint8_t* row = StoredRow(base, h, 1, y);
        uint8_t* o = dst + w * 4 * y;
        for (size_t x = 0; x < w; ++x, o += 4) {
            // Entries are 4 bytes apart; the fourth is ignored.
            const uint8_t* c = palette.data() + row[x] * 4;
            o[0] = c[0];
            o[1] = c[1];
            o[2] = c[2];
            o[3] = 0xFF;
        }
    }
    return true;
}

static_assert(std::endian::native == std::endian::little, "pixels are B, G, R, A in memory order");

void BgrToOpaqueBgra(const uint8_t* bgr, size_t pixels, uint8_t* bgra) {
    // The code after the loop writes one pixel unconditionally, so zero must leave here.
    if (pixels == 0) return;
    // A word a pixel: its three bytes and the next pixel's first, which the alpha replaces; the
    // last pixel has no byte after it.
    for (size_t p = 0; p + 1 < pixels; ++p, bgr += 3, bgra += 4) {
        uint32_t v;
        std::memcpy(&v, bgr, 4);
        // Bytes 10 20 30 40 (hex) load as 0x40302010 and become 0xFF302010.
        v |= 0xFF000000u;
        std::memcpy(bgra, &v, 4);
    }
    bgra[0] = bgr[0];
    bgra[1] = bgr[1];
    bgra[2] = bgr[2];
    bgra[3] = 0xFF;
}

bool DecodeBmp24(std::span<const std::byte> file, const AbmHeader& h, uint8_t* dst) {
    const uint8_t* base = RowsBase(file, h, 3);
    if (!base) return false;
    const size_t w = static_cast<size_t>(h.width);
    for (uint32_t y = 0; y < h.rows(); ++y) {
        const uint8_t* row = StoredRow(base, h, 3, y);
        BgrToOpaqueBgra(row, w, dst + w * 4 * y);
    }
    return true;
}

bool DecodeRawBgr(std::span<const std::byte> src, uint8_t* dst, size_t pixelCount) {
    // Dividing avoids the overflow that pixelCount * 3 could have; 10 bytes hold 3 pixels.
    if (src.size() / 3 < pixelCount) return false;
    BgrToOpaqueBgra(reinterpret_cast<const uint8_t*>(src.data()), pixelCount, dst);
    return true;
}
