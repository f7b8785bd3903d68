// The masks drawn from packed monochrome rows and bit planes against masks made the plain way:
// the glyph's byte form painted three times into a grey work surface and averaged block by
// block, for every character of the first four JIS rows (and a row of kanji) at several sizes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <tuple>
#include <vector>

#include "AntiFontTestSupport.h"
#include "graphics/CAntiFont.h"
#include "platform/freetype/FreeTypeFontEngine.h"
#include "support/ServicesScope.h"

using testing_support::Sj;

namespace {

constexpr int kSize = CAntiFont::kWorkSize;

// Lead bytes 0x81 and 0x82 give 188 codes each (0x40 to 0xFC without 0x7F), and 0x88 gives the 94
// from 0x9F on: 470 codes in all.
std::vector<uint32_t> Codes() {
    std::vector<uint32_t> codes;
    for (uint32_t lead : {0x81u, 0x82u, 0x88u})
        for (uint32_t trail = lead == 0x88 ? 0x9F : 0x40; trail <= 0xFC; ++trail)
            if (trail != 0x7F) codes.push_back(lead << 8 | trail);
    return codes;
}

// The grey work surface (one byte a pixel) as three overlapping TextOut calls leave it.
std::vector<uint8_t> ReferenceWork(platform::IFont& font, uint32_t code, bool meiryo, int pixelSize) {
    std::vector<uint8_t> work(static_cast<size_t>(kSize) * kSize, 0);
    platform::MonoGlyph g;
    // A character the font cannot render leaves the surface all zero, so its expected mask is
    // empty too.
    if (!font.RenderMono(code, g)) return work;
    int o = 0;
    if (meiryo) {
        // The offset o is subtracted from y below, so a larger value lifts the glyph. A descent of
        // 30 gives 15; the clamp keeps the lift between 0 and the 4 * pixelSize work rows that the
        // mask is made from.
        o = std::clamp(font.Metrics().descent / 2, 0, 4 * pixelSize);
        // In Shift-JIS these are the full-width Q, p, q and y, followed by g and j: letters with
        // tails, which are lifted further. This comes after the clamp, so the total may pass its
        // upper limit.
        if (code == 0x8270 || code == 0x8290 || code == 0x8291 || code == 0x8299) o += 4;
        if (code == 0x8287) o += 8;
        if (code == 0x828A) o += 9;
    }
    const int ascent = font.Metrics().ascent;
    // Sets the level of each lit glyph pixel and skips those outside the surface. The baseline
    // lies at y + ascent and g.top counts up from it: with y = 2, ascent = 80 and top = 70 the
    // first glyph row lands on row 12.
    auto paint = [&](int x, int y, uint8_t level) {
        for (int j = 0; j < g.rows; ++j)
            for (int i = 0; i < g.width; ++i) {
                const int px = x + g.left + i, py = y + ascent - g.top + j;
                if (px >= 0 && px < kSize && py >= 0 && py < kSize && g.bits[static_cast<size_t>(j) * g.width + i])
                    work[static_cast<size_t>(py) * kSize + px] = level;
            }
    };
    paint(0, 2 - o, 0x80);
    paint(2, -o, 0x80);
    // The full level must come last, because paint overwrites: where the copies overlap, 0xFF
    // replaces 0x80. In another order the half-level copies would eat into the glyph.
    paint(2, 2 - o, 0xFF);
    return work;
}

// Turns each block of 4 x 4 work pixels into one mask pixel. Near the right edge only n columns of
// the block count, as c + k must stay below cell. With cell = 25, column 21 uses four columns, 22
// uses three, 24 uses one, and from 25 on the mask is 0.
std::vector<uint8_t> ReferenceMask(const std::vector<uint8_t>& work, int pixelSize, int cell) {
    const int w = CAntiFont::MaskWidth();
    std::vector<uint8_t> mask(static_cast<size_t>(CAntiFont::MaskBytes()), 0);
    for (int r = 0; r < pixelSize; ++r)
        for (int c = 0; c < w; ++c) {
            int n = 0, sum = 0;
            for (int k = 0; k < 4 && c + k < cell; ++k, ++n)
                for (int j = 0; j < 4; ++j) sum += work[static_cast<size_t>(4 * r + j) * kSize + 4 * c + k];
            // A full block of 255 sums to 4080, and 4080 >> 4 = 255. A partial block divides by
            // the 4 * n pixels it read, and n = 0 is caught before the division.
            mask[static_cast<size_t>(r) * w + c] = static_cast<uint8_t>(n == 4 ? sum >> 4 : n ? sum / (4 * n) : 0);
        }
    return mask;
}

class GlyphPackedPathTest : public ::testing::Test {
protected:
    void SetUp() override {
        antifont_test::InstallEngineAndCreate(&engine);
    }
    void TearDown() override { CAntiFont::StaticExit(); }

    void Select(std::string_view faceUtf8, int height) {
        platform::LOGFONT lf = antifont_test::Font(height, faceUtf8);
        CAntiFont::SetFont(lf);
    }

    testing_support::ServicesScope scope;
    platform::FreeTypeFontEngine engine;
};

TEST_F(GlyphPackedPathTest, PackedRowsHoldTheSamePixelsAsTheByteForm) {
    platform::LOGFONT lf;
    lf.lfHeight = -96;
    const std::string face = Sj("ＭＳ ゴシック");
    std::memcpy(lf.lfFaceName, face.data(), face.size());
    auto font = engine.CreateFont(lf);
    ASSERT_TRUE(font);
    int drawn = 0;
    for (uint32_t code : Codes()) {
        platform::MonoGlyph bytes, packed;
        const bool ok = font->RenderMono(code, bytes);
        // The two forms must also agree on which characters cannot be rendered.
        ASSERT_EQ(font->RenderMonoPacked(code, packed), ok) << std::hex << code;
        if (!ok) continue;
        ++drawn;
        ASSERT_EQ(std::tie(packed.width, packed.rows, packed.left, packed.top, packed.advance),
                  std::tie(bytes.width, bytes.rows, bytes.left, bytes.top, bytes.advance))
            << std::hex << code;
        ASSERT_EQ(packed.pitch, (packed.width + 7) / 8);
        // Runs to the end of the last byte, not just to the width: a width of 13 gives a pitch of
        // 2, and bits 13 to 15 of each row must be 0.
        for (int y = 0; y < packed.rows; ++y)
            for (int x = 0; x < packed.pitch * 8; ++x) {
                // The leftmost pixel is the highest bit of its byte: x = 10 is read from byte 1,
                // shifted right by 5.
                const int bit = packed.packed[static_cast<size_t>(y) * packed.pitch + (x >> 3)] >> (7 - (x & 7)) & 1;
                const int want = x < bytes.width ? bytes.bits[static_cast<size_t>(y) * bytes.width + x] : 0;
                ASSERT_EQ(bit, want) << std::hex << code << std::dec << " at " << x << "," << y;
            }
    }
    // Keeps the test from passing when the font renders few or none of the 470 codes.
    EXPECT_GT(drawn, 350);
}

TEST_F(GlyphPackedPathTest, MasksEqualThoseOfTheGreyWorkSurface) {
    for (const char* face : {"ＭＳ ゴシック", "ＭＳ 明朝", "メイリオ"}) {
        for (int height : {-8, -12, -16, -24, -31, -48, -64}) {
            SCOPED_TRACE(testing::Message() << face << " " << height);
            Select(face, height);
            const int pixelSize = CAntiFont::PixelSize(), cell = CAntiFont::CellWidth();
            // Built from the font description CAntiFont holds after Select, so that the reference
            // is drawn with the same face and size.
            auto font = engine.CreateFont(CAntiFont::LogFont());
            ASSERT_TRUE(font);
            const bool meiryo = std::string_view(face) == "メイリオ";
            for (uint32_t code : Codes()) {
                const std::string sjis{static_cast<char>(code >> 8), static_cast<char>(code & 0xFF)};
                const uint8_t* mask = nullptr;
                const int n = CAntiFont::GetGlyph(code, sjis, &mask);
                ASSERT_TRUE(mask);
                const std::vector<uint8_t> work = ReferenceWork(*font, code, meiryo, pixelSize);
                const std::vector<uint8_t> want = ReferenceMask(work, pixelSize, cell);
                ASSERT_EQ(std::vector<uint8_t>(mask, mask + n), want) << std::hex << code;
                if (height == -24 || height == -64) {  // the work surface, when looked at, agrees too
                    // With the cache cleared, GetGlyph has to draw this character again, so the
                    // work surface holds it and not some other glyph.
                    CAntiFont::ClearCache();
                    CAntiFont::GetGlyph(code, sjis, &mask);
                    auto surface = CAntiFont::WorkSurface();
                    for (size_t p = 0; p < work.size(); ++p)
                        for (int ch = 0; ch < 3; ++ch)
                            if (surface[p * 3 + static_cast<size_t>(ch)] != work[p]) {
                                ADD_FAILURE() << std::hex << code << std::dec << " pixel " << p;
                                // Stops at the first wrong pixel, as one bad glyph could otherwise
                                // report thousands.
                                return;
                            }
                }
            }
        }
    }
}

}  // namespace
