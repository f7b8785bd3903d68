/*
 * Tests how a CBuffer comes by its pixels and gives them up, and how its header describes them.
 * Pixels are either allocated by Create, borrowed through Attach, or found inside a packed bitmap
 * block by AttachPackedDib; Release empties the size in each case but leaves a view's pointer
 * alone. The tests also pin down what a failed call must leave unchanged, the rounding of rows to
 * four bytes, and the row order and limits of the conversion to 24 bits.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "SurfaceTestSupport.h"
#include "graphics/CBuffer.h"

using namespace surface_test;

namespace {

TEST(CBufferCreate, HeapPixelsAreZeroAlignedAndDescribed) {
    const int flag = 1;
    // Both kinds must allocate and describe the picture alike. Rows are 10 * 4 = 40 bytes, the
    // image is 40 * 5 = 200 bytes, and the header height is negative, which in a DIB means that
    // the top row comes first.
    for (const int kind : {CBuffer::kKindScreen, CBuffer::kKindHeap}) {
        CBuffer b;
        ASSERT_EQ(b.Create(kind, 10, 5, &flag), CBuffer::kOk);
        EXPECT_EQ(b.Width(), 10);
        EXPECT_EQ(b.Height(), 5);
        EXPECT_EQ(b.Stride(), 40);
        EXPECT_EQ(b.BitsPerPixel(), 32);
        EXPECT_EQ(b.BytesPerPixel(), 4);
        EXPECT_EQ(b.Header().biSize, 40u);
        EXPECT_EQ(b.Header().biHeight, -5);
        EXPECT_EQ(b.Header().biPlanes, 1);
        EXPECT_EQ(b.Header().biBitCount, 32);
        EXPECT_EQ(b.Header().biSizeImage, 200u);
        EXPECT_EQ(reinterpret_cast<uintptr_t>(b.Pixels()) % 8, 0u);
        EXPECT_TRUE(b.UseMMX());
        for (int y = 0; y < 5; ++y)
            for (int x = 0; x < 10; ++x) EXPECT_EQ(Get(b, x, y), (Px{0, 0, 0, 0}));
    }
}

// Empty and negative sizes give the same error code as sizes too large to allocate. 100000 x
// 100000 at four bytes a pixel is 40,000,000,000 bytes, beyond 32 bits, so the size must not be
// judged by a wrapped product.
TEST(CBufferCreate, RefusesEmptyNegativeAndOversizedPictures) {
    const int flag = 1;
    const int other = 0;
    struct Case {
        int w, h;
    } cases[] = {{0, 10}, {10, 0}, {-1, 10}, {10, -3}, {100000, 100000}, {0x7FFFFFFF, 2}};
    for (const Case& c : cases) {
        CBuffer b;
        ASSERT_EQ(b.Create(CBuffer::kKindHeap, 4, 4, &other), 0);
        EXPECT_EQ(b.Create(CBuffer::kKindHeap, c.w, c.h, &flag), CBuffer::kOutOfMemory) << c.w << "x" << c.h;
        EXPECT_EQ(b.MMXFlag(), &other);  // a failure keeps the old flag pointer
        b.Release();
        EXPECT_EQ(b.Width(), 0);
    }
}

// Success alone does not promise pixels: an unknown kind returns kOk with a null pointer, yet
// still stores the flag.
TEST(CBufferCreate, OtherKindsAllocateNothingAndSucceed) {
    const int flag = 1;
    CBuffer b;
    EXPECT_EQ(b.Create(7, 10, 10, &flag), CBuffer::kOk);
    EXPECT_EQ(b.Pixels(), nullptr);
    EXPECT_EQ(b.MMXFlag(), &flag);
}

// A released surface has size 0 x 0, so it clips everything away whether it is the destination or
// the source of a blit.
TEST(CBufferRelease, TwiceAndOnViewsIsHarmlessAndEmptiesTheObject) {
    CBuffer b = Make(8, 8);
    b.Release();
    b.Release();
    EXPECT_EQ(b.Width(), 0);
    EXPECT_EQ(b.Height(), 0);
    CBuffer src = Filled(8, 8, {1, 2, 3, 255});
    CBuffer::AlphaBlt32(b, 0, 0, 8, 8, src, 0, 0);  // draws nothing, touches nothing
    CBuffer::CopyRect32(b, src, 0, 0, 8, 8, 0, 0);
    EXPECT_EQ(Get(src, 0, 0), (Px{1, 2, 3, 255}));

    // The view borrows this local array, so Release must not free it.
    uint8_t pixels[16] = {};
    CBuffer view;
    view.Attach(2, 2, 32, pixels);
    EXPECT_EQ(view.Pixels(), pixels);
    EXPECT_FALSE(view.UseMMX());
    view.Release();
    EXPECT_EQ(view.Width(), 0);
    EXPECT_EQ(view.Pixels(), pixels);  // a view keeps its pointer
    CBuffer never;
    never.Release();
}

// A row takes width times bytes per pixel, rounded up to a multiple of 4: 3 pixels of 24 bits are
// 9 bytes and become 12, while 4 pixels of 8 bits fit exactly.
TEST(CBufferHeader, StrideRoundsRowsToFourBytes) {
    struct Case {
        int w, bits, stride;
    } cases[] = {{3, 24, 12}, {5, 24, 16}, {5, 8, 8}, {4, 8, 4}, {7, 32, 28}};
    for (const Case& c : cases) {
        CBuffer b;
        b.SetHeader(c.w, 2, c.bits);
        EXPECT_EQ(b.Stride(), c.stride) << c.w << " " << c.bits;
        EXPECT_EQ(b.BytesPerPixel(), c.bits / 8);
        EXPECT_EQ(b.BitsPerPixel(), 32);  // SetHeader leaves the bits-per-pixel field
    }
}

// A packed DIB: header, colour table, pixels.
std::vector<uint8_t> PackedDib(int w, int h, int bits, uint32_t clrUsed, int tableEntries, int size = 40) {
    std::vector<uint8_t> d(static_cast<size_t>(size), 0);
    auto put32 = [&](size_t at, uint32_t v) {
        for (int i = 0; i < 4; ++i) d[at + i] = static_cast<uint8_t>(v >> (8 * i));
    };
    put32(0, static_cast<uint32_t>(size));
    put32(4, static_cast<uint32_t>(w));
    put32(8, static_cast<uint32_t>(h));
    d[12] = 1;
    d[14] = static_cast<uint8_t>(bits);
    // A header shorter than 36 bytes ends before this field, so the value is left out.
    if (size >= 36) put32(32, clrUsed);
    for (int i = 0; i < tableEntries; ++i) d.insert(d.end(), {static_cast<uint8_t>(i), 0, 0, 0});
    const int rows = h < 0 ? -h : h;
    // The division gives 0 for 4-bit pictures, so those blocks hold only a header and a colour
    // table.
    const int stride = ((bits / 8) * w + 3) & ~3;
    for (int y = 0; y < rows; ++y)
        for (int i = 0; i < stride; ++i) d.push_back(static_cast<uint8_t>(y * 16 + i));
    return d;
}

// The positive stored height becomes -2 in the view's header, but no row is moved: row 0 is the
// first row in memory. Pixels start after the 40-byte header and two 4-byte table entries.
TEST(CBufferPackedDib, BottomUpViewKeepsStoredRowOrderAndColourTable) {
    const std::vector<uint8_t> dib = PackedDib(3, 2, 8, 2, 2);
    CBuffer v;
    ASSERT_EQ(v.AttachPackedDib(dib), 1);
    EXPECT_EQ(v.Width(), 3);
    EXPECT_EQ(v.Height(), 2);
    EXPECT_EQ(v.Header().biHeight, -2);
    EXPECT_EQ(v.Stride(), 4);
    EXPECT_EQ(v.PackedDibColours().size(), 2u);
    EXPECT_EQ(v.Pixels(), dib.data() + 40 + 8);
    EXPECT_EQ(v.Row(0)[0], 0);   // first stored row
    EXPECT_EQ(v.Row(1)[0], 16);  // second stored row
}

// A count of 0 means the full table for 4 and 8 bits, 16 or 256 entries, and none for 24 bits. A
// 16-byte header cannot hold a count, so the 5 passed with it is not seen and 256 applies.
TEST(CBufferPackedDib, ColourTableSize) {
    struct Case {
        int bits;
        uint32_t clrUsed;
        int size;
        size_t entries;
    } cases[] = {{8, 0, 40, 256}, {4, 0, 40, 16}, {24, 0, 40, 0}, {8, 5, 40, 5}, {8, 5, 16, 256}, {32, 3, 40, 3}};
    for (const Case& c : cases) {
        const std::vector<uint8_t> dib = PackedDib(4, 2, c.bits, c.clrUsed, static_cast<int>(c.entries), c.size);
        CBuffer v;
        ASSERT_EQ(v.AttachPackedDib(dib), 1) << c.bits << " " << c.clrUsed;
        EXPECT_EQ(v.PackedDibColours().size(), c.entries);
        EXPECT_EQ(v.Pixels(), dib.data() + c.size + 4 * c.entries);
    }
}

TEST(CBufferPackedDib, RefusesWhatDoesNotFit) {
    std::vector<uint8_t> dib = PackedDib(3, 2, 8, 2, 2);
    CBuffer v;
    v.Attach(1, 1, 32, dib.data());
    // The block is 40 + 8 + 8 = 56 bytes. The cuts lose one byte of the last row, more than a
    // whole row, and everything after the header.
    for (size_t cut : {size_t{1}, size_t{5}, dib.size() - 40}) {
        const std::span<const uint8_t> part(dib.data(), dib.size() - cut);
        EXPECT_EQ(v.AttachPackedDib(part), 0);
        EXPECT_EQ(v.Width(), 1);  // left as it was
    }
    dib[0] = 200;  // header larger than the block
    EXPECT_EQ(v.AttachPackedDib(dib), 0);
}

// A negative height asks for a vertical flip. Each source pixel holds its row in the first byte
// and its column in the second, so the output shows where it came from.
TEST(CBufferConvert, Convert32To24FlipsAndHoldsToTheDestination) {
    CBuffer src = Make(3, 4);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 3; ++x) Put(src, x, y, {static_cast<uint8_t>(y), static_cast<uint8_t>(x), 7, 99});
    // The fill value marks bytes that were not written. A third pixel in row 0 would start at byte
    // 6, in the padding, so that byte shows whether the width was held to 2.
    std::vector<uint8_t> out(8 * 2, 0xEE);  // 2 px wide (stride 8), 2 rows
    CBuffer dst;
    dst.Attach(2, 2, 24, out.data());
    CBuffer::Convert32To24(src, 3, -4, dst);  // more rows than the destination holds
    EXPECT_EQ(out[0], 3);   // output row 0 from the source's last row
    EXPECT_EQ(out[3 + 1], 1);
    EXPECT_EQ(out[8], 2);   // row 1 from the one above it
    EXPECT_EQ(out[6], 0xEE);  // padding untouched: width held to 2
    std::fill(out.begin(), out.end(), 0xEE);
    CBuffer::Convert32To24(src, 2, 2, dst);
    EXPECT_EQ(out[0], 0);
    EXPECT_EQ(out[8], 1);
    std::fill(out.begin(), out.end(), 0xEE);
    // A negative width, unlike a negative height, has no special meaning and writes nothing.
    CBuffer::Convert32To24(src, -1, 2, dst);
    EXPECT_EQ(out[0], 0xEE);
}

}  // namespace
