/*
 * Sets up, moves and frees a pixel surface that either owns a heap block or points at pixels held
 * elsewhere, and copies 32-bit pixels into 24-bit ones. Create, Attach and AttachPackedDib all go
 * through SetHeader, which derives the stride and bytes per pixel that row access later relies on.
 * Ownership rests in m_pRawBlock alone; m_pPixels is only an address, so Release decides by the
 * block and not by the pixel pointer.
 */
#include "graphics/CBuffer.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <utility>

#include "platform/ByteReader.h"

CBuffer::CBuffer() = default;

CBuffer::~CBuffer() = default;

// The member initialisers run first, so the assignment starts from an empty object with no block
// to free.
CBuffer::CBuffer(CBuffer&& other) noexcept { *this = std::move(other); }

CBuffer& CBuffer::operator=(CBuffer&& other) noexcept {
    if (this != &other) {
        m_pPixels = std::exchange(other.m_pPixels, nullptr);
        // Frees the block this object held before. The moved block keeps its address, so the pixel
        // pointer taken above stays valid.
        m_pRawBlock = std::move(other.m_pRawBlock);
        m_nBitsPerPixel = std::exchange(other.m_nBitsPerPixel, 32);
        m_Header = std::exchange(other.m_Header, BitmapInfoHeader{});
        m_nStride = std::exchange(other.m_nStride, 0);
        m_wBytesPerPixel = std::exchange(other.m_wBytesPerPixel, 0);
        m_pbUseMMX = std::exchange(other.m_pbUseMMX, nullptr);
        m_Colours = std::exchange(other.m_Colours, {});
    }
    return *this;
}

int CBuffer::Create(int kind, int width, int height, const int* pbUseMMX) {
    if (kind == kKindScreen || kind == kKindHeap) {
        if (width <= 0 || height <= 0) return kOutOfMemory;
        // (width x height + 4) x 4 bytes: 16 bytes of slack let the pixels start on 8 bytes.
        const uint64_t bytes = (static_cast<uint64_t>(width) * static_cast<uint64_t>(height) + 4) * 4;
        // The 64-bit size cannot wrap, as two positive ints multiply to less than 2^62. 1280 x 720
        // gives (921600 + 4) x 4 = 3686416 bytes.
        if (bytes > static_cast<uint64_t>(std::numeric_limits<int32_t>::max())) return kOutOfMemory;
        // Written before the allocation: if calloc fails, the header shows the new size while
        // Pixels() is null, so check Pixels() or Is32(), not the width alone.
        SetHeader(width, height, 32);
        m_Colours = {};
        m_pRawBlock.reset();
        m_pPixels = nullptr;
        auto* block = static_cast<uint8_t*>(std::calloc(static_cast<size_t>(bytes), 1));
        if (block == nullptr) return kOutOfMemory;
        m_pRawBlock.reset(block);
        const auto address = reinterpret_cast<uintptr_t>(block);
        // Moves up to the next multiple of 8, at most 7 bytes: an address ending in 4 gains 4, an
        // aligned one gains 0.
        m_pPixels = block + ((8 - (address & 7)) & 7);
        m_nBitsPerPixel = 32;
    }
    m_pbUseMMX = pbUseMMX;
    return kOk;
}

void CBuffer::Release() {
    if (m_pRawBlock) {
        m_pRawBlock.reset();
        m_pPixels = nullptr;
    }
    m_Header = BitmapInfoHeader{};
    m_Colours = {};
}

void CBuffer::SetHeader(int width, int height, int bits) {
    const int bytes = bits / 8;
    m_Header = BitmapInfoHeader{};
    m_Header.biSize = 40;
    m_Header.biWidth = width;
    m_Header.biHeight = -height;
    m_Header.biPlanes = 1;
    m_Header.biBitCount = static_cast<uint16_t>(bits);
    m_Header.biCompression = kBiRgb;
    m_Header.biSizeImage = static_cast<uint32_t>(static_cast<int64_t>(bytes) * width * height);
    // Rows are padded to 4 bytes, which biSizeImage leaves out: 5 pixels at 24 bits take 15 bytes,
    // stride 16.
    m_nStride = static_cast<int>((static_cast<int64_t>(bytes) * width + 3) & ~int64_t{3});
    m_wBytesPerPixel = static_cast<uint16_t>(bytes);
}

void CBuffer::Attach(int width, int height, int bits, void* pixels) {
    SetHeader(width, height, bits);
    m_Colours = {};
    m_pPixels = static_cast<uint8_t*>(pixels);
}

int CBuffer::AttachPackedDib(std::span<const uint8_t> dib) {
    if (dib.size() < 16) return 0;
    const uint8_t* p = dib.data();
    platform::ByteReader r{dib};
    const uint32_t size = r.U32();
    if (size < 16 || size > dib.size()) return 0;
    const auto width = r.I32();
    const auto height = r.I32();
    r.Skip(2);  // planes
    const uint16_t bits = r.U16();
    // Offset 32 needs 36 bytes; size >= 36 together with size <= dib.size() ensures them.
    const uint32_t clrUsed = size >= 36 ? *platform::ByteReader::U32At(dib, 32) : 0;
    uint64_t colours = 0;
    if (size >= 36 && clrUsed != 0)
        colours = clrUsed;
    else if (bits <= 8)
        colours = uint64_t{1} << bits;
    // The lowest 32-bit height has no positive counterpart, so it could not be negated below.
    if (width < 0 || height == std::numeric_limits<int32_t>::min()) return 0;
    const uint64_t rows = static_cast<uint64_t>(height < 0 ? -static_cast<int64_t>(height) : height);
    const uint64_t stride = (static_cast<uint64_t>(bits / 8) * static_cast<uint64_t>(width) + 3) & ~uint64_t{3};
    // For example, a 40-byte header at 8 bits with biClrUsed 0 has 256 entries, so the pixels
    // start at 40 + 1024 = 1064.
    const uint64_t pixelsAt = size + colours * 4;
    if (pixelsAt > dib.size() || stride * rows > dib.size() - pixelsAt) return 0;
    if (stride > static_cast<uint64_t>(std::numeric_limits<int32_t>::max())) return 0;

    // The stored order of the rows becomes the view's top-down order.
    SetHeader(width, height, bits);
    m_Header.biHeight = -height;
    // Replaces SetHeader's value, which has no row padding and takes the sign of the height.
    m_Header.biSizeImage = static_cast<uint32_t>(stride * rows);
    m_pPixels = const_cast<uint8_t*>(p + pixelsAt);
    // The table, like the pixels, points into dib, so dib must outlive the view.
    m_Colours = {reinterpret_cast<const RgbQuad*>(p + size), static_cast<size_t>(colours)};
    return 1;
}

void CBuffer::Convert32To24(const CBuffer& source, int width, int height, CBuffer& destination) {
    if (width < 0 || source.Pixels() == nullptr || destination.Pixels() == nullptr) return;
    if (source.BytesPerPixel() != 4 || destination.BytesPerPixel() != 3) return;
    const bool flip = height < 0;
    // Negating the lowest int would overflow, so the largest int stands in; the next line cuts it
    // to the surfaces.
    int rows = flip ? (height == std::numeric_limits<int>::min() ? std::numeric_limits<int>::max() : -height)
                    : height;
    rows = std::min({rows, destination.Height(), source.Height()});
    width = std::min({width, destination.Width(), source.Width()});
    for (int y = 0; y < rows; ++y) {
        // Flipped reading starts at the source's last row, not at row |height| - 1: with 4 source
        // rows and height -2, rows 3 and 2 are copied.
        const uint8_t* s = source.Row(flip ? source.Height() - 1 - y : y);
        uint8_t* d = destination.Row(y);
        for (int x = 0; x < width; ++x, s += 4, d += 3) {
            d[0] = s[0];
            d[1] = s[1];
            d[2] = s[2];
        }
    }
}
