#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "AntiFontTestSupport.h"
#include "graphics/CAntiFont.h"
#include "graphics/BitmapResource.h"
#include "graphics/MmxFlag.h"
#include "support/FakeFontEngine.h"
#include "support/ServicesScope.h"

using testing_support::FakeFontEngine;
using testing_support::Sj;

namespace {

constexpr int kW = 1280, kH = 720;

class AntiFontTest : public ::testing::Test {
protected:
    void SetUp() override {
        antifont_test::InstallEngineAndCreate(&engine);
        SetProcessMmxFlag(&mmx);
    }
    void TearDown() override {
        CAntiFont::StaticExit();
        SetProcessMmxFlag(nullptr);
    }

    static platform::LOGFONT Font(int height, std::string_view faceUtf8 = "ＭＳ ゴシック") {
        return antifont_test::Font(height, faceUtf8);
    }
    void Select(int height, std::string_view face = "ＭＳ ゴシック") {
        platform::LOGFONT lf = Font(height, face);
        CAntiFont::SetFont(lf);
    }
    std::vector<uint8_t> Mask(std::string_view sjisChar) {
        const auto* b = reinterpret_cast<const unsigned char*>(sjisChar.data());
        uint32_t code = sjisChar.size() == 2 ? (b[0] << 8 | b[1]) : b[0];
        const uint8_t* mask = nullptr;
        int n = CAntiFont::GetGlyph(code, sjisChar, &mask);
        return mask ? std::vector<uint8_t>(mask, mask + n) : std::vector<uint8_t>{};
    }
    // The first work-surface row holding full-bright ink.
    static int FirstWhiteRow() {
        auto work = CAntiFont::WorkSurface();
        for (int y = 0; y < CAntiFont::kWorkSize; ++y)
            for (int x = 0; x < CAntiFont::kWorkSize; ++x)
                if (work[(y * CAntiFont::kWorkSize + x) * 3 + 2] == 0xFF) return y;
        return -1;
    }

    testing_support::ServicesScope scope;
    FakeFontEngine engine;
    int mmx = 0;
};

// Ink 16x16 at 4x, so full-bright at (2..17, 2..17) over half-bright copies at (0..15, 2..17)
// and (2..17, 0..15); each mask byte averages one 4x4 block.
TEST_F(AntiFontTest, MaskAveragesFourByFourBlocksWithTheOffsetShadow) {
    engine.shape = [](uint32_t, int em) {
        if (em == 32) return FakeFontEngine::Box{0, em - em / 8, 16, 16, 32};
        return FakeFontEngine::Box{0, em - em / 8, em, em, em};
    };
    Select(-8);
    ASSERT_EQ(CAntiFont::PixelSize(), 8);
    ASSERT_EQ(CAntiFont::CellWidth(), 8);
    ASSERT_EQ(CAntiFont::MaskWidth(), 8);
    std::vector<uint8_t> mask = Mask(Sj("あ"));
    ASSERT_EQ(mask.size(), 64u);
    const uint8_t expected[8][8] = {
        {127, 191, 191, 191, 95, 0, 0, 0},  {191, 255, 255, 255, 127, 0, 0, 0}, {191, 255, 255, 255, 127, 0, 0, 0},
        {191, 255, 255, 255, 127, 0, 0, 0}, {95, 127, 127, 127, 63, 0, 0, 0},   {0, 0, 0, 0, 0, 0, 0, 0},
        {0, 0, 0, 0, 0, 0, 0, 0},           {0, 0, 0, 0, 0, 0, 0, 0},
    };
    for (int r = 0; r < 8; ++r)
        for (int c = 0; c < 8; ++c) EXPECT_EQ(mask[r * 8 + c], expected[r][c]) << "row " << r << " column " << c;
}

// Cell width 10 (B + C of the measuring characters) gives a 16-column mask; from column 7 on
// only block columns k with column + k < 10 count.
TEST_F(AntiFontTest, LastColumnsAverageFewerSamplesAndColumnsPastTheCellAreEmpty) {
    int inkWidth = 0;
    engine.shape = [&inkWidth](uint32_t, int em) {
        if (em == 32) return FakeFontEngine::Box{0, em - em / 8, inkWidth, em, 40};
        return FakeFontEngine::Box{0, em - em / 8, em, em, 10};
    };
    Select(-8);
    ASSERT_EQ(CAntiFont::CellWidth(), 10);
    ASSERT_EQ(CAntiFont::MaskWidth(), 16);
    ASSERT_EQ(CAntiFont::MaskBytes(), 8 * 16);

    inkWidth = 60;  // full-bright up to work column 61: covers every block the rule reads
    std::vector<uint8_t> wide = Mask(Sj("あ"));
    const uint8_t* row1 = wide.data() + 16;
    for (int c = 1; c <= 9; ++c) EXPECT_EQ(row1[c], 255) << c;
    for (int c = 10; c < 16; ++c) EXPECT_EQ(row1[c], 0) << c;

    inkWidth = 28;  // full-bright up to work column 29: block 7 reads 28, 29 (ink) and 30 (none)
    CAntiFont::ClearCache();
    std::vector<uint8_t> narrow = Mask(Sj("あ"));
    EXPECT_EQ(narrow[16 + 6], 255);
    EXPECT_EQ(narrow[16 + 7], 8 * 255 / 12);
    EXPECT_EQ(narrow[16 + 8], 0);
}

TEST_F(AntiFontTest, CellWidthRules) {
    struct Case {
        int measured;  // B + C of the measuring characters at normal size
        int height;
        int cell;
    } cases[] = {
        {24, -24, 24},   // equal to the pixel size: kept
        {20, -24, 25},   // below the pixel size: pixel size + 1
        {0, -16, 17},    // a failed measurement counts as 0
        {90, -40, 64},   // wider cells are held to what the work surface can average
    };
    for (const Case& c : cases) {
        engine.shape = [&c](uint32_t, int em) {
            int w = em == -c.height ? c.measured : em;
            return FakeFontEngine::Box{0, em, w, em, w};
        };
        CAntiFont::StaticInit();
        Select(c.height);
        EXPECT_EQ(CAntiFont::CellWidth(), c.cell) << c.measured << " at " << c.height;
        EXPECT_LE(CAntiFont::MaskWidth(), 64);
    }
}

TEST_F(AntiFontTest, HeightAboveSixtyFourIsReportedAndClamped) {
    platform::LOGFONT lf = Font(-65);
    CAntiFont::SetFont(lf);
    ASSERT_EQ(scope.boxes.Count(), 1u);
    EXPECT_EQ(scope.boxes.Boxes()[0].caption, "CAntiFontクラス");
    EXPECT_EQ(scope.boxes.Boxes()[0].text,
              "設定するフォントのポイント数が文字描画バッファのサイズ以上のポイント数です。\n"
              "ポイント数を小さくしてください。");
    EXPECT_EQ(lf.lfHeight, 64);
    EXPECT_EQ(CAntiFont::PixelSize(), 64);
    EXPECT_EQ(CAntiFont::LogFont().lfHeight, -256);
    EXPECT_EQ(engine.created.at(0).lfHeight, -256);

    scope.boxes.Clear();
    platform::LOGFONT ok = Font(64);
    CAntiFont::SetFont(ok);
    EXPECT_EQ(scope.boxes.Count(), 0u);
    EXPECT_EQ(ok.lfHeight, 64);
}

TEST_F(AntiFontTest, SameFontTwiceKeepsFontAndCache) {
    Select(-24);
    Mask(Sj("あ"));
    const size_t fonts = engine.created.size();
    Select(24);  // positive height, same |height|
    EXPECT_EQ(engine.created.size(), fonts);
    EXPECT_EQ(CAntiFont::CachedGlyphs(), 1u);

    platform::LOGFONT bold = Font(-24);
    bold.lfWeight = 700;
    CAntiFont::SetFont(bold);
    EXPECT_GT(engine.created.size(), fonts);
    EXPECT_EQ(CAntiFont::CachedGlyphs(), 1u);  // masks of other fonts stay cached
}

TEST_F(AntiFontTest, CacheKeysOnCodeSizeAndFaceIgnoringCase) {
    Select(-24, "IPAGothic");
    Mask(Sj("あ"));
    Mask(Sj("あ"));
    EXPECT_EQ(engine.rendered.size(), 1u);
    Select(-24, "ipagothic");  // same face without regard to case: a hit
    Mask(Sj("あ"));
    EXPECT_EQ(engine.rendered.size(), 1u);
    Select(-20, "IPAGothic");
    Mask(Sj("あ"));
    Select(-24, "IPAMincho");
    Mask(Sj("あ"));
    EXPECT_EQ(engine.rendered.size(), 3u);
    EXPECT_EQ(CAntiFont::CachedGlyphs(), 3u);
}

TEST_F(AntiFontTest, CacheFlushesWholeBeforeAddingPastOneMegabyte) {
    Select(-64);
    ASSERT_EQ(CAntiFont::MaskBytes(), 64 * 64);
    const uint32_t generation = CAntiFont::CacheGeneration();
    // 256 masks of 4096 bytes make exactly 1 MB, which is not yet more than the limit.
    for (uint32_t i = 0; i < 257; ++i) {
        char two[2] = {static_cast<char>(0x88 + i / 0x80), static_cast<char>(0x40 + i % 0x80)};
        Mask(std::string_view(two, 2));
    }
    EXPECT_EQ(CAntiFont::CachedGlyphs(), 257u);
    EXPECT_EQ(CAntiFont::CacheGeneration(), generation);
    Mask(Sj("あ"));  // 1,052,672 bytes cached: flushed first, then added
    EXPECT_EQ(CAntiFont::CachedGlyphs(), 1u);
    EXPECT_EQ(CAntiFont::CachedBytes(), 4096u);
    EXPECT_EQ(CAntiFont::CacheGeneration(), generation + 1);
    const size_t renders = engine.rendered.size();
    Mask(Sj("あ"));
    EXPECT_EQ(engine.rendered.size(), renders);
}

TEST_F(AntiFontTest, MeiryoLiftsGlyphsByHalfTheDescentAndDescenderLetters) {
    // Ink starts 12 work rows below the cell top; full-bright ink is drawn 2 rows lower.
    engine.shape = [](uint32_t, int em) { return FakeFontEngine::Box{0, em - em / 8 - 12, 8, 8, em}; };
    Select(-8);
    Mask(Sj("あ"));
    EXPECT_EQ(FirstWhiteRow(), 14);
    Select(-8, "メイリオ");  // descent of the 4x font is 4: o = 2
    struct Case {
        const char* ch;
        int row;
    } cases[] = {{"あ", 12}, {"ｇ", 4}, {"ｊ", 3}, {"Ｑ", 8}, {"ｐ", 8}, {"ｑ", 8}, {"ｙ", 8}};
    for (const Case& c : cases) {
        Mask(Sj(c.ch));
        EXPECT_EQ(FirstWhiteRow(), c.row) << c.ch;
    }
}

class AntiFontStringTest : public AntiFontTest {
protected:
    void SetUp() override {
        AntiFontTest::SetUp();
        Select(-8);  // default shape: cell width 8, one-byte advance 8 / 2 + 1 = 5
        screen.assign(static_cast<size_t>(kW) * kH * 4, 0);
    }
    uint32_t Px(int x, int y) const {
        uint32_t v;
        std::memcpy(&v, screen.data() + (static_cast<size_t>(y) * kW + x) * 4, 4);
        return v;
    }
    // Columns of row y, from x0 on, whose pixel changed.
    std::vector<int> InkColumns(int y, int x0 = 0, int x1 = kW) const {
        std::vector<int> cols;
        for (int x = x0; x < x1; ++x)
            if (Px(x, y) != 0) cols.push_back(x);
        return cols;
    }
    std::vector<uint8_t> screen;
};

TEST_F(AntiFontStringTest, AdvancesByCellWidthAndHalfCellPlusOne) {
    // A double-byte glyph inks all 8 mask columns, a single-byte one columns 0..4.
    CAntiFont::DrawString(screen, 100, 50, 0x0000FF, Sj("あAい"));
    std::vector<int> expected;
    for (int x = 100; x <= 120; ++x) expected.push_back(x);  // あ 100..107, A 108..112, い 113..120
    EXPECT_EQ(InkColumns(52), expected);
    EXPECT_EQ(Px(101, 52), 0x00FE0000u);  // red at mask 255: 255 * 255 >> 8, alpha untouched
    CAntiFont::DrawString(screen, 100, 200, 0x0000FF, Sj("AA"));
    EXPECT_EQ(InkColumns(202), (std::vector<int>{100, 101, 102, 103, 104, 105, 106, 107, 108, 109}));
}

TEST_F(AntiFontStringTest, PlainAndPairPathsBlendAsSpecified) {
    screen.assign(screen.size(), 0x80);
    CAntiFont::DrawString(screen, 0, 0, 0x00FF00FF, Sj("あ"));  // R 255, G 0, B 255
    // Mask byte 127 at (0,0): d + ((c - d) * 127 >> 8).
    EXPECT_EQ(Px(0, 0), 0x80BF40BFu);
    mmx = 1;
    screen.assign(screen.size(), 0x80);
    CAntiFont::DrawString(screen, 0, 0, 0x00FF00FF, Sj("あ"));
    // Pair path: weight 63, shift 7 on all four bytes (alpha toward 0).
    EXPECT_EQ(Px(0, 0), 0x41BE41BEu);
    EXPECT_EQ(Px(1, 1), 0x01FE01FEu);  // mask 255: weight 127
}

TEST_F(AntiFontStringTest, GlyphsThatDoNotFitAreSkippedNotCut) {
    std::vector<int> first;
    for (int x = kW - 16; x < kW - 8; ++x) first.push_back(x);
    CAntiFont::DrawString(screen, kW - 16, 10, 0xFFFFFF, Sj("ああ"));  // the second would reach 1280
    EXPECT_EQ(InkColumns(12), first);
    CAntiFont::DrawString(screen, 300, kH - 8, 0xFFFFFF, Sj("ああ"));  // the bottom would reach 720
    for (int y = kH - 8; y < kH; ++y) EXPECT_TRUE(InkColumns(y).empty()) << y;
    // The pen still advances over a skipped glyph.
    CAntiFont::DrawString(screen, kW - 8 - 8, 100, 0xFFFFFF, Sj("いA"));
    EXPECT_EQ(InkColumns(102).size(), 8u);
}

TEST_F(AntiFontStringTest, GlyphsAreCutAtTheLeftAndTopEdges) {
    CAntiFont::DrawString(screen, -2, -1, 0xFFFFFF, Sj("あ"));
    EXPECT_EQ(InkColumns(0), (std::vector<int>{0, 1, 2, 3, 4, 5}));  // mask row 1, columns 2..7
    EXPECT_EQ(Px(0, 0), 0x00FEFEFEu);
}

TEST_F(AntiFontStringTest, LeadByteOrAtSignAtTheEndIsOneByte) {
    // The text ends exactly at the end of its buffer, so a read past it would be caught.
    for (std::string last : {std::string("\x82"), std::string("@")}) {
        engine.rendered.clear();
        CAntiFont::ClearCache();
        std::vector<char> buf = {'A'};
        buf.push_back(last[0]);
        CAntiFont::DrawString(screen, 0, 200, 0xFFFFFF, std::string_view(buf.data(), buf.size()));
        ASSERT_EQ(engine.rendered.size(), 2u);
        EXPECT_EQ(engine.rendered[0], 0x41u);
        EXPECT_EQ(engine.rendered[1], static_cast<uint8_t>(last[0]));
    }
}

}  // namespace

namespace {

// An 88x88 8-bit packed DIB, stored bottom-up as resources are, grey level 255 where ink(x, y)
// holds (y = 0 is the picture's top row).
template <class Ink>
std::vector<uint8_t> PackedDib(Ink ink) {
    constexpr int n = 88;
    std::vector<uint8_t> dib(40 + 256 * 4 + n * n, 0);
    auto put32 = [&](size_t at, uint32_t v) { std::memcpy(dib.data() + at, &v, 4); };
    put32(0, 40);
    put32(4, n);
    put32(8, n);
    dib[12] = 1;
    dib[14] = 8;
    for (int i = 0; i < 256; ++i) dib[40 + i * 4] = dib[41 + i * 4] = dib[42 + i * 4] = static_cast<uint8_t>(i);
    uint8_t* pixels = dib.data() + 40 + 256 * 4;
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x) pixels[(n - 1 - y) * n + x] = ink(x, y) ? 255 : 0;
    return dib;
}

class AntiFontPictureTest : public AntiFontTest {
protected:
    void SetUp() override {
        AntiFontTest::SetUp();
        font00 = PackedDib([](int, int y) { return y < 44; });  // top half
        font01 = PackedDib([](int x, int) { return x < 44; });  // left half
        SetBitmapResourceLookup([this](std::string_view name) -> std::span<const uint8_t> {
            if (name == "FONT00") return font00;
            if (name == "FONT01") return font01;
            return {};
        });
        Select(-22);  // 4 x 22 = 88: the picture is not scaled
    }
    void TearDown() override {
        SetBitmapResourceLookup(nullptr);
        AntiFontTest::TearDown();
    }
    std::vector<uint8_t> font00, font01;
};

TEST_F(AntiFontPictureTest, AtSignPairsSelectThePictureGlyphs) {
    ASSERT_EQ(CAntiFont::MaskWidth(), 24);
    auto topHalf = Mask("@0");
    auto leftHalf = Mask("@1");
    auto alsoTop = Mask("@A");
    ASSERT_EQ(topHalf.size(), 24u * 24u);
    EXPECT_EQ(alsoTop, topHalf);
    EXPECT_TRUE(engine.rendered.empty());  // no text was drawn
    // Interior blocks are full-bright; the shadow lies one mask pixel below and right of the
    // ink's far edges at half brightness, and nothing beyond.
    EXPECT_EQ(topHalf[5 * 24 + 5], 255);
    EXPECT_EQ(topHalf[15 * 24 + 5], 0);
    EXPECT_EQ(leftHalf[15 * 24 + 5], 255);
    EXPECT_EQ(leftHalf[5 * 24 + 15], 0);
    EXPECT_EQ(topHalf[0 * 24 + 21], 255);
    EXPECT_EQ(topHalf[0 * 24 + 22], 0);  // past the cell width
}

TEST_F(AntiFontPictureTest, PairPathWeightsShowInThePictureGlyph) {
    mmx = 1;
    auto topHalf = Mask("@0");
    EXPECT_EQ(topHalf[5 * 24 + 5], 253);  // the pair path's weight 127/128 leaves full ink short of 255
}

TEST_F(AntiFontPictureTest, MissingPictureGivesAnEmptyMask) {
    SetBitmapResourceLookup(nullptr);
    auto mask = Mask("@1");
    ASSERT_EQ(mask.size(), 24u * 24u);
    for (uint8_t b : mask) ASSERT_EQ(b, 0);
}

}  // namespace
