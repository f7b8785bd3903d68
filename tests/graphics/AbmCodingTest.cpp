/*
 * Checks the run-length decoders for ABM pixel data, the matching encoders and the file-level
 * DecodeAbm. Both codings start each unit with a code byte: 0x00 and a count give zeros, 0xFF and
 * a count introduce literal bytes, and another value is the alpha of the single byte after it.
 * Channel coding counts B, G and R bytes, three to a pixel, while index coding counts whole
 * pixels. Hand-written tables pin the edge cases, seeded random pictures then go through encoder
 * and decoder, and finally whole files are decoded into a CBuffer.
 */
#include <gtest/gtest.h>

#include <random>

#include "ImageEncode.h"
#include "graphics/AbmCoding.h"
#include "graphics/AbmDecode.h"
#include "graphics/BmpDecode.h"
#include "graphics/CBuffer.h"
#include "graphics/ImageFixtures.h"

using namespace image_fixtures;

namespace {

Bytes B(std::initializer_list<int> v) {
    Bytes b;
    Put(b, v);
    return b;
}

struct ChannelCase {
    const char* what;
    Bytes code;
    size_t pixels;
    bool ok;
    // Four bytes a pixel in B, G, R, A order; left empty when ok is false, since the loop compares
    // it for accepted data alone.
    std::vector<uint8_t> bgra;
};

// In the first case 0x00, 4 fills B, G, R of pixel 0 and B of pixel 1, then 0x80, 0x11 sets G and
// 0x40, 0x22 sets R. The code that delivers R decides the alpha, so pixel 1 gets 0x40 and the 0x80
// leaves no trace.
TEST(AbmCoding, ChannelCodingRules) {
    const ChannelCase cases[] = {
        {"zero run of 4: a transparent pixel, then one zero byte of the next; its alpha comes from the red byte",
         B({0x00, 4, 0x80, 0x11, 0x40, 0x22}), 2, true, {0, 0, 0, 0, 0, 0x11, 0x22, 0x40}},
        {"runs of length 0 produce nothing", B({0xFF, 0, 0x00, 0, 0xFF, 3, 1, 2, 3}), 1, true, {1, 2, 3, 255}},
        {"runs cross pixels and rows; a pixel completed by a zero run gets alpha 0",
         B({0xFF, 7, 1, 2, 3, 4, 5, 6, 7, 0x00, 5}), 4, true,
         {1, 2, 3, 255, 4, 5, 6, 255, 7, 0, 0, 0, 0, 0, 0, 0}},
        {"single codes: the code of the red byte is the alpha", B({0x10, 1, 0x20, 2, 0x30, 3}), 1, true,
         {1, 2, 3, 0x30}},
        {"a literal red byte after single codes gives 255", B({0x10, 1, 0x20, 2, 0xFF, 1, 3}), 1, true, {1, 2, 3, 255}},
        {"a run that passes the end is completed", B({0xFF, 5, 1, 2, 3, 4, 5}), 1, true, {1, 2, 3, 255}},
        {"a zero run that passes the end", B({0x7F, 9, 0x00, 200}), 1, true, {9, 0, 0, 0}},
        {"a literal run cut short by the end of the data", B({0xFF, 5, 1, 2}), 1, false, {}},
        {"a code without its byte", B({0x00}), 1, false, {}},
        {"too few codes for the picture", B({0xFF, 3, 1, 2, 3}), 2, false, {}},
        {"empty data", B({}), 1, false, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Four guard bytes follow the picture. The first is checked for rejected data too, so a
        // decoder that gives up midway must also have stayed inside the picture.
        std::vector<uint8_t> out(c.pixels * 4 + 4, 0xEE);
        // The check takes no output buffer, yet has to reach the same verdict as the decoder on
        // every row of the table.
        EXPECT_EQ(CheckChannelCoding(c.code, c.pixels), c.ok);
        EXPECT_EQ(DecodeChannelCoding(c.code, out.data(), c.pixels), c.ok);
        EXPECT_EQ(out[c.pixels * 4], 0xEE) << "wrote past the picture";
        if (c.ok) {
            EXPECT_EQ(std::vector<uint8_t>(out.begin(), out.begin() + c.pixels * 4), c.bgra);
        }
    }
}

// A count here stands for pixels: 0x00, 2 gives two pixels of index 0 and alpha 0, 0xFF, 2, 5, 6
// two opaque ones, and 0x80, 7 one pixel of index 7 with alpha 0x80.
TEST(AbmCoding, IndexCodingRules) {
    struct Case {
        const char* what;
        Bytes code;
        size_t pixels;
        bool ok;
        std::vector<uint8_t> indices, alpha;
    } cases[] = {
        {"transparent, literal and single codes", B({0x00, 2, 0xFF, 2, 5, 6, 0x80, 7}), 5, true, {0, 0, 5, 6, 7},
         {0, 0, 255, 255, 0x80}},
        {"runs of length 0", B({0x00, 0, 0xFF, 0, 0x01, 9}), 1, true, {9}, {1}},
        {"a run that passes the end", B({0x00, 9}), 3, true, {0, 0, 0}, {0, 0, 0}},
        {"a literal run cut short", B({0xFF, 3, 1}), 3, false, {}, {}},
        {"a single code without its index", B({0x40}), 1, false, {}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<uint8_t> idx(c.pixels + 1, 0xEE), alpha(c.pixels + 1, 0xEE);
        EXPECT_EQ(CheckIndexCoding(c.code, c.pixels), c.ok);
        EXPECT_EQ(DecodeIndexCoding(c.code, idx.data(), alpha.data(), c.pixels), c.ok);
        EXPECT_EQ(idx[c.pixels], 0xEE);
        EXPECT_EQ(alpha[c.pixels], 0xEE);
        if (!c.ok) continue;
        // Drops the guard element so that the whole vectors can be compared.
        idx.pop_back();
        alpha.pop_back();
        EXPECT_EQ(idx, c.indices);
        EXPECT_EQ(alpha, c.alpha);
    }
}

TEST(AbmCoding, IndexCodingThroughPaletteUsesEntryZeroForTransparentPixels) {
    std::vector<uint8_t> palette(1024);
    // Entry i holds i + 1 in B, G and R, so entry 0 is visibly not black and index 4 reads as 5.
    // The fourth byte stays 0, which shows that the 0x33 in the result comes from the code and not
    // from the palette.
    for (int i = 0; i < 256; ++i) palette[i * 4] = palette[i * 4 + 1] = palette[i * 4 + 2] = static_cast<uint8_t>(i + 1);
    std::vector<uint8_t> out(8);
    ASSERT_TRUE(DecodeIndexCodingBgra(B({0x00, 1, 0x33, 4}), std::span<const uint8_t, 1024>(palette.data(), 1024),
                                      out.data(), 2));
    EXPECT_EQ(out, (std::vector<uint8_t>{1, 1, 1, 0, 5, 5, 5, 0x33}));
}

// Opaque pixels come as one literal run, turned into pixels a word at a time: every length,
// with the run ending the data (a read past it would leave the buffer, which the sanitizer
// build reports), and the triples of a BMP row alike.
TEST(AbmCoding, OpaqueRunsOfEveryLengthDecodeWithinTheirBytes) {
    std::mt19937 rng(11);
    // At 40 pixels the run is 120 bytes long, which still fits the one-byte count of a single
    // literal run.
    for (size_t pixels = 1; pixels <= 40; ++pixels) {
        auto bgra = RandomBgra(rng, pixels);
        for (size_t p = 0; p < pixels; ++p) {
            bgra[p * 4 + 3] = 255;
            for (int k = 0; k < 3; ++k) bgra[p * 4 + k] |= 1;  // no zero byte: one literal run
        }
        const auto code = tools::EncodeChannelCoding(bgra);
        const std::vector<std::byte> exact(code.begin(), code.end());
        std::vector<uint8_t> out(pixels * 4, 0xEE);
        ASSERT_TRUE(DecodeChannelCoding(exact, out.data(), pixels)) << pixels;
        ASSERT_EQ(out, bgra) << pixels;

        std::vector<uint8_t> bgr;
        for (size_t p = 0; p < pixels; ++p) bgr.insert(bgr.end(), bgra.begin() + p * 4, bgra.begin() + p * 4 + 3);
        std::vector<uint8_t> converted(pixels * 4, 0);
        BgrToOpaqueBgra(bgr.data(), pixels, converted.data());
        ASSERT_EQ(converted, bgra) << pixels;
    }
}

TEST(AbmCoding, EncodersRoundTripRandomPictures) {
    std::mt19937 rng(7);
    for (int round = 0; round < 200; ++round) {
        // Up to 700 pixels make 2100 channel bytes, far beyond the 255 that one count can express.
        const size_t pixels = 1 + rng() % 700;
        const auto bgra = RandomBgra(rng, pixels);
        const auto code = tools::EncodeChannelCoding(bgra);
        std::vector<uint8_t> out(pixels * 4, 0xEE);
        ASSERT_TRUE(DecodeChannelCoding(code, out.data(), pixels));
        // The picture can't be compared as it was generated: alpha 0 arises from a zero run, which
        // also makes the red byte 0, so a transparent pixel with some red has no coding of its
        // own.
        ASSERT_EQ(out, ChannelNormal(bgra)) << "round " << round;

        std::vector<uint8_t> idx(pixels), alpha(pixels);
        for (size_t p = 0; p < pixels; ++p) {
            alpha[p] = bgra[p * 4 + 3];
            // A transparent run carries no indices and decodes to 0, so the input must hold 0
            // there for the round trip to match.
            idx[p] = alpha[p] == 0 ? 0 : bgra[p * 4];
        }
        const auto icode = tools::EncodeIndexCoding(idx, alpha);
        std::vector<uint8_t> gotIdx(pixels), gotAlpha(pixels);
        ASSERT_TRUE(DecodeIndexCoding(icode, gotIdx.data(), gotAlpha.data(), pixels));
        ASSERT_EQ(gotIdx, idx);
        ASSERT_EQ(gotAlpha, alpha);
    }
}

TEST(AbmCoding, DecodeAbmFillsOnlyAMatchingDestination) {
    std::mt19937 rng(3);
    const auto bgra = RandomBgra(rng, 6 * 5);
    const auto file = tools::EncodeAbm32(6, 5, bgra);
    CBuffer dst;
    ASSERT_EQ(dst.Create(CBuffer::kKindHeap, 6, 5, nullptr), CBuffer::kOk);
    EXPECT_EQ(DecodeAbm(file, dst), 1);
    EXPECT_EQ(std::vector<uint8_t>(dst.Pixels(), dst.Pixels() + bgra.size()), ChannelNormal(bgra));

    // -8 through the palette.
    std::vector<uint8_t> palette(1024, 0);
    palette[4 * 3] = 10, palette[4 * 3 + 1] = 20, palette[4 * 3 + 2] = 30;
    palette[0] = 99;
    // Every pixel has index 3, but pixel 0 is transparent and therefore comes out with entry 0's
    // colour, 99, 0, 0. Pixel 1 shows entry 3 with alpha 77, and the rest show it opaque.
    const std::vector<uint8_t> idx(30, 3), alpha = [] {
        std::vector<uint8_t> a(30, 255);
        a[0] = 0;
        a[1] = 77;
        return a;
    }();
    const auto file8 = tools::EncodeAbmIndexed(6, 5, idx, alpha, std::span<const uint8_t, 1024>(palette.data(), 1024));
    EXPECT_EQ(DecodeAbm(file8, dst), 1);
    const uint8_t* p = dst.Pixels();
    EXPECT_EQ(std::vector<uint8_t>(p, p + 12), (std::vector<uint8_t>{99, 0, 0, 0, 10, 20, 30, 77, 10, 20, 30, 255}));

    // A destination of another width, a truncated file, a file of another format.
    CBuffer narrow;
    ASSERT_EQ(narrow.Create(CBuffer::kKindHeap, 5, 5, nullptr), CBuffer::kOk);
    EXPECT_EQ(DecodeAbm(file, narrow), 0);
    EXPECT_EQ(narrow.Pixels()[0], 0);
    // Taken before both of the next decodes, so the comparison at the end covers the truncated
    // file as well as the one of another format.
    const std::vector<uint8_t> before(dst.Pixels(), dst.Pixels() + 120);
    Bytes cut(file.begin(), file.end() - 3);
    EXPECT_EQ(DecodeAbm(cut, dst), 0);
    Bytes other = Header(6, 5, 24);
    other.resize(54 + 6 * 5 * 3 + 10);
    // Unlike the mismatched width and the truncated data, which return 0, this header yields 1
    // although no pixel is written; a result of 1 alone doesn't prove that the destination was
    // filled.
    EXPECT_EQ(DecodeAbm(other, dst), 1);
    EXPECT_EQ(std::vector<uint8_t>(dst.Pixels(), dst.Pixels() + 120), before);
}

}  // namespace
