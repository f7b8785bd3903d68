#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <numeric>
#include <string>
#include <vector>

#include "AntiFontTestSupport.h"
#include "graphics/CAntiFont.h"
#include "platform/freetype/FaceNameMap.h"
#include "platform/freetype/FreeTypeFontEngine.h"
#include "support/ServicesScope.h"

using testing_support::Sj;

namespace {

class GlyphFreeTypeTest : public ::testing::Test {
protected:
    void SetUp() override {
        antifont_test::InstallEngineAndCreate(&engine);
    }
    // Runs before the fixture's members are destroyed, so the engine still exists while CAntiFont
    // shuts down.
    void TearDown() override { CAntiFont::StaticExit(); }

    void Select(std::string_view faceUtf8, int height) {
        platform::LOGFONT lf = antifont_test::Font(height, faceUtf8);
        CAntiFont::SetFont(lf);
    }
    // Builds the code from the string's bytes: two bytes 0x82 0xA0 become 0x82A0, one byte stands
    // for itself. The mask is copied into a vector, so a result can be kept and compared after
    // later GetGlyph calls.
    std::vector<uint8_t> Mask(const std::string& sjis) {
        const auto* b = reinterpret_cast<const unsigned char*>(sjis.data());
        const uint32_t code = sjis.size() == 2 ? (b[0] << 8 | b[1]) : b[0];
        const uint8_t* mask = nullptr;
        const int n = CAntiFont::GetGlyph(code, sjis, &mask);
        return mask ? std::vector<uint8_t>(mask, mask + n) : std::vector<uint8_t>{};
    }
    static int Ink(const std::vector<uint8_t>& m) { return std::accumulate(m.begin(), m.end(), 0); }

    testing_support::ServicesScope scope;
    platform::FreeTypeFontEngine engine;
};

TEST_F(GlyphFreeTypeTest, WindowsAndUnknownFacesResolveToInstalledJapaneseFaces) {
    struct Case {
        const char* face;
        const char* family;
    } cases[] = {
        {"ＭＳ ゴシック", "IPAGothic"}, {"ＭＳ 明朝", "IPAMincho"},   {"MS Mincho", "IPAMincho"},
        {"NoSuchFace", "IPAGothic"},    {"", "IPAGothic"},            {"IPAPGothic", "IPAPGothic"},
    };
    for (const Case& c : cases) {
        auto file = engine.ResolveFace(Sj(c.face));
        EXPECT_EQ(file.family, c.family) << c.face;
        EXPECT_FALSE(file.path.empty()) << c.face;
    }
}

TEST_F(GlyphFreeTypeTest, JapaneseCharactersRenderDistinctMasksWithIpaGothic) {
    Select("ＭＳ ゴシック", -24);
    EXPECT_GE(CAntiFont::CellWidth(), 24);
    EXPECT_LE(CAntiFont::CellWidth(), 26);
    std::vector<std::vector<uint8_t>> masks;
    for (const char* ch : {"あ", "漢", "字", "カ", "。", "A"}) {
        masks.push_back(Mask(Sj(ch)));
        // Ink sums grey levels, so the limit of 24 * 255 = 6120 equals 24 fully lit mask pixels.
        EXPECT_GT(Ink(masks.back()), 24 * 255) << ch;
    }
    for (size_t i = 1; i < masks.size(); ++i) EXPECT_NE(masks[i], masks[0]);
    // The ink stays inside the cell: columns from the cell width on are empty.
    const int w = CAntiFont::MaskWidth();
    for (int r = 0; r < 24; ++r)
        for (int c = CAntiFont::CellWidth(); c < w; ++c) EXPECT_EQ(masks[1][r * w + c], 0);
    // A lone lead byte has no character: an empty mask, no failure.
    EXPECT_EQ(Ink(Mask(std::string("\x82"))), 0);
}

TEST_F(GlyphFreeTypeTest, UnknownFaceFallsBackToGothic) {
    Select("ＭＳ ゴシック", -20);
    auto gothic = Mask(Sj("永"));
    Select("Nonexistent Face 123", -20);
    auto fallback = Mask(Sj("永"));
    EXPECT_GT(Ink(fallback), 0);
    EXPECT_EQ(fallback, gothic);
    Select("ＭＳ 明朝", -20);
    // Without this check the equality above would also hold if the face name had no effect on the
    // mask.
    EXPECT_NE(Mask(Sj("永")), gothic);
}

// The installed IPA faces as a font list offers them: by their Japanese names, Japanese names
// first, the monospaced ones fixed-pitch and the proportional ones not, each family once; a
// listed name finds its own face again.
TEST_F(GlyphFreeTypeTest, TheFaceListNamesTheIpaFacesInJapaneseAndTellsTheirPitch) {
    const std::vector<platform::FontFaceInfo> faces = engine.ListFaces();
    auto find = [&](const char* utf8) -> const platform::FontFaceInfo* {
        for (const auto& f : faces)
            if (f.nameSjis == Sj(utf8)) return &f;
        return nullptr;
    };
    const platform::FontFaceInfo* gothic = find("IPAゴシック");
    const platform::FontFaceInfo* pgothic = find("IPA Pゴシック");
    ASSERT_NE(gothic, nullptr);
    ASSERT_NE(pgothic, nullptr);
    // The proportional face is tested for the same flags except the pitch, which must differ.
    EXPECT_TRUE(gothic->outline && gothic->japanese && gothic->fixedPitch);
    EXPECT_TRUE(pgothic->outline && pgothic->japanese);
    EXPECT_FALSE(pgothic->fixedPitch);
    EXPECT_EQ(find("IPAGothic"), nullptr) << "one name a family";
    bool asciiSeen = false;
    for (const auto& f : faces) {
        // One byte with the high bit set is enough to count a name as Japanese. The Latin letters
        // at the start of a name such as the gothic one do not make it ASCII.
        const bool ascii = std::all_of(f.nameSjis.begin(), f.nameSjis.end(), [](char c) { return (c & 0x80) == 0; });
        if (ascii) asciiSeen = true;
        else EXPECT_FALSE(asciiSeen) << "Japanese names come first";
    }
    // Passes the listed bytes back unchanged, which proves that a name taken from the list can be
    // used as a request.
    EXPECT_EQ(engine.ResolveFace(gothic->nameSjis).family, "IPAGothic");
}

// One face and size set with its height as the em (the story's text) and, after another face,
// as the cell (a screen's font) measures two cell widths: each finds masks of its own width, as
// a fresh render draws them, never the other's (which would be read past their end).
TEST_F(GlyphFreeTypeTest, MasksOfOneFaceAndSizeAreKeptApartByTheirCellWidth) {
    Select("ＭＳ ゴシック", -24);
    const int emCell = CAntiFont::CellWidth();
    const std::vector<uint8_t> emMask = Mask(Sj("Ｍ"));
    EXPECT_EQ(emMask.size(), static_cast<size_t>(CAntiFont::MaskBytes()));
    Select("ＭＳ 明朝", -24);
    Select("ＭＳ ゴシック", 24);
    const int cell = CAntiFont::CellWidth();
    ASSERT_NE(cell, emCell) << "the two heights measure two cells";
    const std::vector<uint8_t> cellMask = Mask(Sj("Ｍ"));
    EXPECT_EQ(cellMask.size(), static_cast<size_t>(CAntiFont::MaskBytes()));
    CAntiFont::ClearCache();
    EXPECT_EQ(Mask(Sj("Ｍ")), cellMask) << "as a fresh render";
    Select("ＭＳ 明朝", -24);
    Select("ＭＳ ゴシック", -24);
    EXPECT_EQ(Mask(Sj("Ｍ")), emMask);
}

// Kana with a sound mark after them, combining or spacing, become the composed kana; nothing
// else changes.
TEST(FaceNameComposition, KanaAndTheirSoundMarksBecomeOneKana) {
    const struct {
        const char* in;
        const char* out;
    } cases[] = {
        {"モトヤLシータ\u309B3等幅", "モトヤLシーダ3等幅"},  // the spacing mark, as that font's name has it
        {"タ\u3099", "ダ"},                                 // the combining mark
        {"は\u309Aひ\u309Cふ\u3099", "ぱぴぶ"},
        {"カキクケコ\u3099ウ\u3099ワ\u3099ヽ\u3099", "カキクケゴヴヷヾ"},
        {"ア\u309B", "ア\u309B"},     // no voiced form: kept
        {"\u309Bタ", "\u309Bタ"},     // a mark before anything: kept
        {"ダ\u309B", "ダ\u309B"},     // already voiced
        {"IPAゴシック", "IPAゴシック"},
        {"Caf\xC3\xA9 \xFF", "Caf\xC3\xA9 \xFF"},  // other text and a broken byte pass through
    };
    for (const auto& c : cases) EXPECT_EQ(platform::ComposeKanaSoundMarks(c.in), c.out) << c.in;
}

// A face whose name fontconfig spells with a spacing sound mark (Debian's
// fonts-motoya-l-cedar): the list offers it composed, that name finds the face again, and it is
// no longer the fallback.
TEST_F(GlyphFreeTypeTest, AFaceNameSpelledWithASoundMarkIsListedComposedAndFindsItsFace) {
    const std::string composed = Sj("モトヤLシーダ3等幅");
    const std::vector<platform::FontFaceInfo> faces = engine.ListFaces();
    bool apart = false, listed = false;
    for (const auto& f : faces) {
        listed = listed || f.nameSjis == composed;
        apart = apart || f.nameSjis == Sj("モトヤLシータ゛3等幅");
    }
    if (!listed && !apart) GTEST_SKIP() << "fonts-motoya-l-cedar is not installed";
    EXPECT_TRUE(listed);
    EXPECT_FALSE(apart) << "no detached sound mark in the list";
    EXPECT_EQ(engine.ResolveFace(composed).family, "MotoyaLCedar");
}

}  // namespace
