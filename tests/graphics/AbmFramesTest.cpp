// Plain rows, strips, part pictures and the frame image.
#include <gtest/gtest.h>

#include <random>

#include "ImageEncode.h"
#include "graphics/AbmParts.h"
#include "graphics/AbmStrip.h"
#include "graphics/BmpDecode.h"
#include "graphics/FrameImage.h"
#include "graphics/ImageFixtures.h"

using namespace image_fixtures;

namespace {

// An 8-bit 2x3 file: stored row r holds indices (10 r, 10 r + 1), each row padded to 4 bytes.
Bytes Rows8(int32_t h) {
    // The pixel data starts at 1078 = 14 + 40 + 256 * 4, behind the two headers and the palette,
    // so the palette has to go in before the rows.
    Bytes f = Header(2, h, 8, 1078);
    PutPalette(f);
    for (int r = 0; r < 3; ++r) Put(f, {10 * r, 10 * r + 1, 0, 0});
    return f;
}

TEST(BmpDecode, RowOrderFollowsTheSignOfTheHeight) {
    for (int32_t h : {3, -3}) {
        const Bytes f = Rows8(h);
        const AbmHeader hd = *ReadAbmHeader(f);
        std::vector<uint8_t> idx(6);
        ASSERT_TRUE(DecodeBmp8(f, hd, idx.data()));
        // Bottom-up: the third stored row is the top row; top-down: the first.
        const int top = h > 0 ? 20 : 0;
        EXPECT_EQ(idx[0], top) << h;
        EXPECT_EQ(idx[1], top + 1) << h;
        // Entry 4 is the first pixel of the bottom row: 20 - 20 = 0 for height 3, and 20 - 0 = 20
        // for height -3.
        EXPECT_EQ(idx[4], 20 - top) << h;
        std::vector<uint8_t> bgra(24);
        ASSERT_TRUE(DecodeBmp8ToBgra(f, hd, bgra.data()));
        // Index i stands for blue i, green 255 - i, red i / 2 and alpha 255, so a top index of 20
        // must give 20, 235, 10, 255.
        EXPECT_EQ(std::vector<uint8_t>(bgra.begin(), bgra.begin() + 4),
                  (std::vector<uint8_t>{uint8_t(top), uint8_t(255 - top), uint8_t(top / 2), 255}));
    }
}

TEST(BmpDecode, RefusesRowsPastTheEnd) {
    Bytes f = Rows8(3);
    f.resize(f.size() - 3);  // the last row loses a pixel (its padding may go)
    // The filler 0xEE makes a write visible: after the refusal the first output byte must still
    // hold it.
    std::vector<uint8_t> idx(6, 0xEE);
    EXPECT_FALSE(DecodeBmp8(f, *ReadAbmHeader(f), idx.data()));
    EXPECT_EQ(idx[0], 0xEE);
    Bytes g = Rows8(3);
    g.resize(g.size() - 2);  // only padding missing
    EXPECT_TRUE(DecodeBmp8(g, *ReadAbmHeader(g), idx.data()));
    // The pixels would take 3 * 2^40 bytes, which wraps to 0 in 32 bits, so the size check needs
    // wider arithmetic. The output has room for 6 bytes only, so the refusal must come before any
    // row is written.
    Bytes big = Header(1 << 20, 1 << 20, 24);
    EXPECT_FALSE(DecodeBmp24(big, *ReadAbmHeader(big), idx.data()));
    Bytes off = Rows8(3);
    // Byte 10 holds the offset of the pixel data. Read as a signed 32-bit number this value is
    // -16, which a check against the file end alone would let through.
    Set32(off, 10, 0xFFFFFFF0u);
    EXPECT_FALSE(DecodeBmp8(off, *ReadAbmHeader(off), idx.data()));
}

TEST(BmpDecode, Encoder24RoundTripsWithPaddingBothWays) {
    std::mt19937 rng(5);
    // Rows of 3 * w bytes need 1, 2, 3, 0, 1 and 3 bytes of padding for these widths, so each
    // possible padding occurs.
    for (int w : {1, 2, 3, 4, 5, 7}) {
        for (bool topDown : {false, true}) {
            auto bgra = RandomBgra(rng, static_cast<size_t>(w) * 3);
            // A 24-bit file stores no alpha and the decoder fills in 255, so the random alpha is
            // replaced first or the comparison would fail.
            for (size_t i = 3; i < bgra.size(); i += 4) bgra[i] = 255;
            const auto f = tools::EncodeBmp24(w, 3, bgra, topDown);
            std::vector<uint8_t> out(bgra.size());
            ASSERT_TRUE(DecodeBmp24(f, *ReadAbmHeader(f), out.data()));
            EXPECT_EQ(out, bgra) << w << topDown;
        }
    }
}

TEST(AbmStrip, FramesAndSequencesOfBothStripFormats) {
    std::mt19937 rng(11);
    for (int format : {1, 3}) {
        std::vector<std::vector<uint8_t>> frames;
        for (int i = 0; i < 3; ++i) frames.push_back(RandomBgra(rng, 4 * 2));
        // Each entry is a mode and its list of frame numbers. A frame may appear twice in a
        // sequence and in more than one sequence, as 1 and 2 do here.
        const std::vector<tools::SequenceSpec> seqs{{1, {0, 1, 2, 1}}, {2, {2}}};
        const auto f = tools::EncodeStrip(format, 4, 2, frames, seqs);
        const AbmHeader h = *ReadAbmHeader(f);
        auto strip = ReadAbmStrip(f, h);
        ASSERT_TRUE(strip);
        EXPECT_EQ(strip->table.frameCount, 3);
        EXPECT_EQ(strip->table.sequenceCount, 2);
        EXPECT_EQ(strip->sequences[0].mode, 1);
        EXPECT_EQ(strip->sequences[0].frames, (std::vector<uint16_t>{0, 1, 2, 1}));
        EXPECT_EQ(strip->sequences[1].mode, 2);
        std::vector<uint8_t> out(3 * 8 * 4);
        ASSERT_TRUE(DecodeAbmStrip(f, h, *strip, out.data()));
        for (int i = 0; i < 3; ++i) {
            // Frame 0 of format 1 is the one exception: the other frames of format 1 and all those
            // of format 3 must come out as ChannelNormal gives them.
            auto want = ChannelNormal(frames[i]);
            if (format == 1 && i == 0) {  // raw B, G, R, alpha 255
                want = frames[0];
                for (size_t k = 3; k < want.size(); k += 4) want[k] = 255;
            }
            // A frame is 4 * 2 * 4 = 32 bytes and the frames lie back to back, so frame 2 fills
            // bytes 64 to 95.
            EXPECT_EQ(std::vector<uint8_t>(out.begin() + i * 32, out.begin() + (i + 1) * 32), want) << format << i;
        }
    }
}

TEST(AbmStrip, RefusesTablesAndFramesBeyondTheFile) {
    std::mt19937 rng(2);
    std::vector<std::vector<uint8_t>> frames{RandomBgra(rng, 4), RandomBgra(rng, 4)};
    const auto good = tools::EncodeStrip(3, 2, 2, frames, {{0, {0, 1}}});
    {
        SCOPED_TRACE("sequence frame number beyond the frames");
        // Two frames allow the numbers 0 and 1, so 2 is the first one out of range.
        const auto f = tools::EncodeStrip(3, 2, 2, frames, {{0, {0, 2}}});
        EXPECT_FALSE(ReadAbmStrip(f, *ReadAbmHeader(f)));
    }
    {
        SCOPED_TRACE("more sequences declared than the table holds");
        Bytes f = good;
        // Byte 56 is the low byte of the sequence count, raised here from 1 while the table still
        // lists one sequence.
        f[56] = std::byte{2};
        EXPECT_FALSE(ReadAbmStrip(f, *ReadAbmHeader(f)));
    }
    {
        SCOPED_TRACE("table length past the end");
        Bytes f = good;
        Set32(f, 62, 0x7FFFFFFF);
        EXPECT_FALSE(ReadAbmStrip(f, *ReadAbmHeader(f)));
    }
    {
        SCOPED_TRACE("frame offset past the end");
        Bytes f = good;
        Set32(f, 70, static_cast<uint32_t>(f.size() + 1));
        // Reading the tables does not check the frame offsets, so it succeeds here and the bad
        // offset is refused only when the frames are decoded. A caller has to test both results.
        auto s = ReadAbmStrip(f, *ReadAbmHeader(f));
        ASSERT_TRUE(s);
        std::vector<uint8_t> out(2 * 16);
        EXPECT_FALSE(DecodeAbmStrip(f, *ReadAbmHeader(f), *s, out.data()));
    }
    {
        SCOPED_TRACE("no frames");
        Bytes f = good;
        f[58] = std::byte{0};
        EXPECT_FALSE(ReadAbmStrip(f, *ReadAbmHeader(f)));
    }
}

// A w x h picture of one colour.
std::vector<uint8_t> Solid(int w, int h, uint8_t v) {
    std::vector<uint8_t> p(static_cast<size_t>(w) * h * 4, v);
    for (size_t i = 3; i < p.size(); i += 4) p[i] = 255;
    return p;
}

// A part is a run of neighbouring blocks with the same key. Block 3 repeats key 7, but block 2 has
// ended that run, so it opens a part of its own instead of rejoining part 0.
TEST(AbmParts, KeysGroupBlocksIntoParts) {
    // Keys 7, 7, 9, 7: blocks 0 and 1 form part 0, block 2 part 1, block 3 part 2.
    const std::vector<tools::PartBlockSpec> blocks{
        {0, 0, 8, 6, 7, Solid(8, 6, 10)}, {0, 0, 8, 6, 7, Solid(8, 6, 20)},
        {1, 1, 2, 2, 9, Solid(2, 2, 30)}, {4, 2, 3, 3, 7, Solid(3, 3, 40)}};
    // Sequence i lists the blocks of part i, so the three sequences match the three runs of keys.
    const auto f = tools::EncodePartImage(8, 6, blocks, {{0, {0, 1}}, {1, {2}}, {2, {3}}});
    AbmPartImage img;
    ASSERT_TRUE(DecodeAbmParts(f, img));
    EXPECT_EQ(img.partCount, 3);
    EXPECT_EQ(img.blockCount, 4);
    ASSERT_EQ(img.partRects.size(), 3u);
    EXPECT_EQ(img.partRects[1].x, 1);
    EXPECT_EQ(img.partRects[1].w, 2);
    EXPECT_EQ(img.partRects[2].x, 4);
    EXPECT_EQ(img.partRects[2].h, 3);
    // Rest pictures: block 0 inside each part (taken before the cut-outs).
    ASSERT_EQ(img.restPictures.size(), 2u);
    EXPECT_EQ(img.restPictures[0], Solid(2, 2, 10));
    EXPECT_EQ(img.restPictures[1], Solid(3, 3, 10));
    // Cut-outs in both base pictures of sequence 0.
    for (int b : {0, 1}) {
        const auto& px = img.blocks[b].pixels;
        EXPECT_EQ(px[(1 * 8 + 1) * 4 + 3], 0) << b;  // part 1
        EXPECT_EQ(px[(2 * 8 + 4) * 4 + 3], 0) << b;  // part 2
        EXPECT_EQ(px[(0 * 8 + 0) * 4 + 3], 255) << b;
    }
}

TEST(AbmParts, PartThreeIsNeverCutOut) {
    // The base is 10 wide and part p covers columns 2p and 2p + 1, so columns 0 and 1 stay
    // uncovered and must keep their alpha.
    std::vector<tools::PartBlockSpec> blocks{{0, 0, 10, 2, 0, Solid(10, 2, 50)}};
    for (int p = 1; p <= 4; ++p)
        blocks.push_back({2 * p, 0, 2, 2, static_cast<uint8_t>(p), Solid(2, 2, static_cast<uint8_t>(p))});
    std::vector<tools::SequenceSpec> seqs{{0, {0}}};
    for (int p = 1; p <= 4; ++p) seqs.push_back({0, {static_cast<uint16_t>(p)}});
    const auto f = tools::EncodePartImage(10, 2, blocks, seqs);
    AbmPartImage img;
    ASSERT_TRUE(DecodeAbmParts(f, img));
    ASSERT_EQ(img.partCount, 5);
    const auto& base = img.blocks[0].pixels;
    // Part 3 starts at column 6, whose alpha is byte 27 of row 0. It stays 255 there, while the
    // same byte under parts 1, 2 and 4 becomes 0.
    for (int p = 1; p <= 4; ++p) EXPECT_EQ(base[(2 * p) * 4 + 3], p == 3 ? 255 : 0) << "part " << p;
    EXPECT_EQ(base[0 * 4 + 3], 255);
}

TEST(AbmParts, RefusesWhatThePicturesDoNotHold) {
    // The second block spans 1 to 2 in both directions and so fits the 4x4 base. In the case with
    // the outside rectangle it starts at 3 and would end at 3 + 2 = 5.
    const std::vector<tools::PartBlockSpec> good{{0, 0, 4, 4, 1, Solid(4, 4, 1)}, {1, 1, 2, 2, 2, Solid(2, 2, 2)}};
    struct Case {
        const char* what;
        std::vector<tools::PartBlockSpec> blocks;
        std::vector<tools::SequenceSpec> seqs;
    } cases[] = {
        {"more key groups than parts",
         {{0, 0, 4, 4, 1, Solid(4, 4, 1)}, {1, 1, 2, 2, 2, Solid(2, 2, 2)}, {0, 0, 1, 1, 3, Solid(1, 1, 3)}},
         {{0, {0}}, {0, {1}}}},
        {"part rectangle outside the base", {{0, 0, 4, 4, 1, Solid(4, 4, 1)}, {3, 3, 2, 2, 2, Solid(2, 2, 2)}},
         {{0, {0}}, {0, {1}}}},
        {"block number beyond the blocks", good, {{0, {0, 2}}, {0, {1}}}},
        {"fewer sequences than parts", good, {{0, {0}}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto f = tools::EncodePartImage(4, 4, c.blocks, c.seqs);
        // Byte 56 is set to 2 in both cases: against three key groups in this one, and against a
        // single listed sequence in the next.
        if (std::string(c.what) == "more key groups than parts") f[56] = std::byte{2};
        if (std::string(c.what) == "fewer sequences than parts") f[56] = std::byte{2};
        AbmPartImage img;
        EXPECT_FALSE(DecodeAbmParts(f, img));
    }
    // Truncated block data.
    auto f = tools::EncodePartImage(4, 4, good, {{0, {0}}, {0, {1}}});
    AbmPartImage img;
    for (size_t cut = 1; cut < 30; ++cut) {
        Bytes t(f.begin(), f.end() - cut);
        EXPECT_FALSE(DecodeAbmParts(t, img)) << cut;
    }
    // The image that went through all the refused decodes must still accept the whole file, which
    // also shows that the cuts alone caused the refusals.
    EXPECT_TRUE(DecodeAbmParts(f, img));
}

TEST(FrameImage, DecodesEveryFormatAndKeepsItselfOnFailure) {
    std::mt19937 rng(9);
    // One object goes through all the steps below in order, so each decode must replace what the
    // one before it left, and the failure check relies on the strip still being loaded.
    CFrameImage fi;
    // 8-bit files become format 24 with palette colours and alpha 255.
    ASSERT_EQ(fi.Decode(Rows8(3)), 1);
    EXPECT_EQ(fi.m_nFormat, 24);
    EXPECT_EQ(fi.m_Image.Width(), 2);
    EXPECT_EQ(fi.m_Image.Height(), 3);
    // The first byte is the blue of the top left pixel, and blue equals the index in this palette,
    // so 20 means the last stored row ended up on top.
    EXPECT_EQ(fi.m_Image.Pixels()[0], 20);
    EXPECT_EQ(fi.m_wFrameCount, 1);
    EXPECT_EQ(fi.SequenceLength(0), 1);

    // A strip: the frames one below the other.
    std::vector<std::vector<uint8_t>> frames{RandomBgra(rng, 6), RandomBgra(rng, 6)};
    ASSERT_EQ(fi.Decode(tools::EncodeStrip(3, 3, 2, frames, {{0, {0, 1, 1}}})), 1);
    EXPECT_EQ(fi.m_nFormat, 3);
    EXPECT_EQ(fi.m_Image.Height(), 4);
    // The length counts list entries, not distinct frames: 0, 1, 1 gives 3.
    EXPECT_EQ(fi.SequenceLength(0), 3);
    // A 3x2 frame takes 24 bytes, so the second frame is bytes 24 to 47.
    EXPECT_EQ(std::vector<uint8_t>(fi.m_Image.Pixels() + 24, fi.m_Image.Pixels() + 48), ChannelNormal(frames[1]));
    EXPECT_EQ(fi.PartHeader(0), nullptr);

    // A malformed file leaves everything as it was.
    Bytes bad = tools::EncodeAbm32(3, 4, RandomBgra(rng, 12));
    bad.resize(bad.size() - 2);
    const std::vector<uint8_t> before(fi.m_Image.Pixels(), fi.m_Image.Pixels() + 48);
    EXPECT_EQ(fi.Decode(bad), 0);
    EXPECT_EQ(fi.m_nFormat, 3);
    EXPECT_EQ(std::vector<uint8_t>(fi.m_Image.Pixels(), fi.m_Image.Pixels() + 48), before);

    // A part picture: the image of the picture's size left zero, the parts in their arrays.
    const auto parts = tools::EncodePartImage(
        4, 4, {{0, 0, 4, 4, 1, Solid(4, 4, 9)}, {1, 1, 2, 2, 2, Solid(2, 2, 8)}}, {{0, {0}}, {2, {1}}});
    ASSERT_EQ(fi.Decode(parts), 1);
    EXPECT_EQ(fi.m_nFormat, 2);
    EXPECT_EQ(fi.m_PartPixels.size(), 3u);  // two blocks, one rest picture
    ASSERT_NE(fi.PartHeader(1), nullptr);
    EXPECT_EQ(fi.PartHeader(1)->x, 1);
    // The picture has parts 0 and 1, so a number past the last part gives null.
    EXPECT_EQ(fi.PartHeader(2), nullptr);
    EXPECT_EQ(fi.m_Image.Width(), 4);
    // The base block holds 9 at this position, so 0 shows that the parts were not drawn into the
    // image.
    EXPECT_EQ(fi.m_Image.Pixels()[0], 0);

    // Another format code decodes nothing (the image is set up zeroed at the file's size).
    Bytes other = Header(5, 5, 16);
    // The result is 1 although no pixels were decoded, so success alone does not tell a caller
    // that the image has content.
    ASSERT_EQ(fi.Decode(other), 1);
    EXPECT_EQ(fi.m_Image.Width(), 5);
    EXPECT_EQ(fi.m_Image.Pixels()[0], 0);
    fi.Release();
    EXPECT_EQ(fi.m_Image.Width(), 0);
    EXPECT_TRUE(fi.m_PartPixels.empty());
}

}  // namespace
