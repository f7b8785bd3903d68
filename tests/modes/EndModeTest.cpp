// The ending list played on the fake clock: which endings count as seen, the list's picture with
// some of them seen, the fades and the way back, and a missing background.
#include <gtest/gtest.h>


#include "graphics/CAntiFont.h"
#include "modes/ModeTestSupport.h"
#include "modes/end/EndMode.h"
#include "savedata/Settings.h"
#include "story/script/ScriptTables.h"
#include "support/EngineStateScope.h"
#include "support/FakeFontEngine.h"
#include "support/FakeMessageBox.h"

using namespace testing_support;

namespace {

// Plays CEndMode on fake fonts, files, input and clock. SetUp installs the fakes, the font and the
// background; a test then sets globals and schedules keys, clicks or callbacks, and Run blocks in
// Exec until the screen ends. The list can be looked at only from callbacks inside the run,
// because by the time Run returns the screen has faded back to the story colour. The globals
// decide which rows show their titles, through the same rule that the first test checks directly
// on IsEndingSeen.
constexpr uint32_t kStory = Bgr(0x96, 0xC8, 0x64);
constexpr uint32_t kSheet = Bgr(230, 240, 250);

// The sheet covers x 20 to 479 and y 30 to 269, so the probe at (300, 40) reads the sheet and the
// one at (1000, 600) the plain surround.
std::vector<std::byte> Background() {
    std::vector<uint8_t> px = Solid(1280, 720, Bgr(60, 40, 30));
    FillRect(px, 1280, 20, 30, 460, 240, kSheet);
    return tools::EncodeBmp24(1280, 720, px);
}

class EndModeTest : public ::testing::Test, protected ModeFixture {
protected:
    void SetUp() override {
        // The current services are copied and the fonts alone replaced, which keeps the fake input
        // that the ModeFixture constructor has already installed.
        platform::Services s = platform::GetServices();
        s.fonts = &fonts;
        platform::SetServices(s);
        CAntiFont::Create();
        platform::LOGFONT lf{};
        lf.lfHeight = 24;
        CAntiFont::SetFont(lf);
        ResetSettings();
        Fill(kStory);
        scope.files.AddFile("GRP/endm_bk.bmp", Background());
    }
    void TearDown() override { ResetSettings(); }
    // Detach follows Exec whatever the result, so one test can run the same mode object twice, as
    // the fade test does. Exec takes the keys before the window here.
    int Run() {
        mode.SetContext(Context());
        input.Start();
        const int result = mode.Exec(SurfaceDescOf(screen), SurfaceDescOf(modeBuffer), &keys, &window, &window.Hooks());
        mode.Detach();
        return result;
    }
    FakeFontEngine fonts;
    EngineStateScope engine;
    CEndMode mode;
};

// Both type and value count: an integer 2, the string "1" and the float 1.0 all leave the ending
// unseen, while the letter case of the name makes no difference.
TEST_F(EndModeTest, AnEndingIsSeenWhenItsGlobalIsTheInteger1) {
    const struct {
        const char* label;
        std::function<void()> globals;
        bool seen;
    } cases[] = {
        {"no global", [] {}, false},
        {"0", [] { g_pGlobals.AddInt("end03", 0); }, false},
        {"1", [] { g_pGlobals.AddInt("end03", 1); }, true},
        {"2", [] { g_pGlobals.AddInt("end03", 2); }, false},
        {"the string 1", [] { g_pGlobals.AddString("end03", "1"); }, false},
        {"the float 1", [] { g_pGlobals.AddFloat("end03", 1.0f); }, false},
        {"in capitals", [] { g_pGlobals.AddInt("END03", 1); }, true},
        {"mixed case", [] { g_pGlobals.AddInt("End03", 1); }, true},
        {"the first of the name decides", [] {
             // The lookup ignores case and stops at its first match, so END03 = 0 answers and the
             // later end03 = 1 is never reached.
             g_pGlobals.AddInt("END03", 0);
             g_pGlobals.AddInt("end03", 1);
         }, false},
        {"another ending", [] { g_pGlobals.AddInt("end04", 1); }, false},
    };
    for (const auto& c : cases) {
        // Without this a 1 left by an earlier case would answer for the later ones.
        g_pGlobals.FreeAll();
        c.globals();
        EXPECT_EQ(CEndMode::IsEndingSeen("end03"), c.seen) << c.label;
    }
}

TEST_F(EndModeTest, TheListShowsTheSeenTitlesAndAClickFadesBackToTheStory) {
    g_pGlobals.AddInt("end01", 1);
    g_pGlobals.AddInt("END04", 1);
    g_pGlobals.AddString("end02", "1");
    bool shownMatches = false;
    uint32_t sheet = 0, corner = 0;
    // At 600 ms the opening fades are over (the fade test bounds them below 300 ms) and the click
    // at 700 has not come, so the frame is the settled list.
    input.At(600, [&] {
        shownMatches = MatchesGolden(screen, 0xaba840334eb9867dull, "ending-list");
        sheet = Pixel(300, 40);
        corner = Pixel(1000, 600);
    });
    input.HoldButtonAt(700, 0, 40);
    EXPECT_EQ(Run(), 0);
    EXPECT_EQ(sheet, kSheet) << "the list over its background";
    EXPECT_EQ(corner, Bgr(60, 40, 30));
    // Rows 1 and 4 with their titles, the others "　Unknown", the heading, lines and underlines.
    EXPECT_TRUE(shownMatches);
    EXPECT_EQ(Pixel(300, 40), kStory) << "the story's picture is back";
    EXPECT_EQ(inStep, 1);
    EXPECT_TRUE(scope.boxes.Boxes().empty());
}

TEST_F(EndModeTest, RowsAreDrawnWithTheirLinesAndTheUnseenOnesAsUnknown) {
    g_pGlobals.AddInt("end05", 1);
    std::vector<uint32_t> leftEdge, underline, text;
    input.At(600, [&] {
        for (const auto& row : CEndMode::kRows) {
            // The three probes are the middle of the left edge, the right end of the line just
            // below the row, and a point 16 right and 10 down inside the row, where a glyph has
            // ink.
            leftEdge.push_back(Pixel(row.x, row.y + row.h / 2));
            underline.push_back(Pixel(row.x + row.w - 1, row.y + row.h));
            text.push_back(Pixel(row.x + 4 + 12, row.y + 4 + 6));
        }
    });
    input.HoldKeyAt(700, platform::DIK_SPACE, 40);
    EXPECT_EQ(Run(), 0);
    // If the callback had not run, the vectors would be empty and the loop below would pass
    // without checking a row.
    ASSERT_EQ(leftEdge.size(), CEndMode::kRows.size());
    for (size_t i = 0; i < leftEdge.size(); ++i) {
        EXPECT_EQ(leftEdge[i], 0u) << "row " << i << ": its black line at the left";
        EXPECT_EQ(underline[i], 0u) << "row " << i << ": its underline";
        // The low byte is blue, 230 on the bare sheet, so a value below 8 means that the probe met
        // black ink.
        EXPECT_LT(text[i] & 0xFF, 8u) << "row " << i << ": its text in black";
        EXPECT_NE(text[i], kSheet) << "row " << i;
    }
}

TEST_F(EndModeTest, FadesTakeTheirStepsUnlessEffectsAreOff) {
    // Gives the time at which the sheet's colour is first seen; at stays 0 until then, and later
    // looks leave it alone.
    auto listShownAt = [this] {
        uint32_t at = 0;
        input.Reset();
        input.HoldKeyAt(1000, platform::DIK_SPACE, 40);
        input.onLook = [&] {
            if (!at && Pixel(300, 40) == kSheet) at = input.Now();
        };
        Fill(kStory);
        EXPECT_EQ(Run(), 0);
        // The hook holds a reference to the local at, so it must be gone before the lambda
        // returns.
        input.onLook = nullptr;
        return at;
    };
    const uint32_t normal = listShownAt();
    g_bEffectsOff = 1;
    const uint32_t off = listShownAt();
    // Fourteen steps of 15 ms make 210 ms, the least the normal run may take.
    EXPECT_GE(normal, 14u * 15u) << "seven steps out and seven in, 15 ms each";
    EXPECT_LT(normal, 300u);
    EXPECT_LT(off, 3u) << "shown at once";
}

TEST_F(EndModeTest, AMissingBackgroundEndsTheScreenWithItsMessage) {
    // SetUp has already added the background, so this one file is the sole difference from a
    // normal run.
    scope.files.Remove("GRP/endm_bk.bmp");
    EXPECT_EQ(Run(), -1);
    EXPECT_EQ(Pixel(300, 40), kStory) << "the story's picture stays";
    ASSERT_EQ(scope.boxes.Boxes().size(), 1u);
    EXPECT_NE(scope.boxes.Boxes()[0].text.find("endm_bk.bmp"), std::string::npos);
    EXPECT_EQ(inStep, 1);
}

}  // namespace
