// The settings screen played by a scripted player on the fake clock: sliders dragged past their
// ends, every item's effect on the live settings, the font list and its wrap, the opacity and
// face reaching the story only when the screen is left, the reset through the yes/no box and
// through the plain question when the box cannot run.
#include <gtest/gtest.h>

#include <cstring>

#include "modes/ModeTestSupport.h"
#include "modes/config/ConfigMode.h"
#include "modes/config/FontList.h"
#include "platform/Msg.h"
#include "platform/TextCodec.h"
#include "savedata/Settings.h"
#include "support/FakeFontEngine.h"
#include "support/FakeMessageBox.h"

using namespace testing_support;
using platform::Point;

namespace {

// Click targets in screen pixels for controls the tests reach by position, while the settings
// items take theirs from kItemTable. kYes lies on the box that opens after kReset, so it is of use
// only once that box shows.
constexpr Point kTab2{1130, 58}, kBack{853, 684}, kReset{437, 684};
constexpr Point kYes{576, 410};

std::vector<std::byte> Picture(int w, int h, uint32_t bgr) { return tools::EncodeAbm32(w, h, Solid(w, h, bgr)); }

class ConfigModeTest : public ::testing::Test, protected ModeFixture {
protected:
    void SetUp() override {
        // The services are read, changed in one field and set again, so the fakes the fixture
        // installed for everything but the fonts stay in place.
        platform::Services s = platform::GetServices();
        s.fonts = &fonts;
        platform::SetServices(s);
        // Settings and the font list are globals that outlive a test. They are cleared here and
        // again in TearDown, so no test starts from another's values.
        ResetSettings();
        ClearFontList();
        for (int page = 0; page < 2; ++page)
            scope.files.AddFile(std::string("GRP/") + CConfigMode::kBackgroundPictures[page],
                                tools::EncodeBmp24(1280, 720, Solid(1280, 720, page ? 0x203040 : 0x102030)));
        scope.files.AddFile(std::string("GRP/") + CConfigMode::kPartsPicture, Picture(584, 384, 0x808080));
        scope.files.AddFile(std::string("GRP/") + CConfigMode::kWindowPicture, Picture(1280, 288, 0x405060));
        scope.files.AddFile("GRP/cfini_yn.abm", Picture(1016, 552, 0x604020));
    }
    void TearDown() override {
        ResetSettings();
        ClearFontList();
    }
    // Plays whatever input the test has scheduled and returns the result of Exec. Detach follows
    // each run, which lets the looping tests run the same mode object again. A test must schedule
    // its own way out, by Leave or by a click on kBack.
    int Run() {
        mode.SetContext(Context());
        input.Start();
        const int result = mode.Exec(SurfaceDescOf(screen), SurfaceDescOf(modeBuffer), SurfaceDescOf(screen),
                                     SurfaceDescOf(screen), &window, &keys, &window.Hooks());
        mode.Detach();
        return result;
    }
    // A click at t (the cursor there 40 ms before); returns the time after it.
    uint32_t Click(uint32_t t, Point p) {
        // The time is unsigned, so t must be at least 40; the tests begin at 100. A click at 100
        // moves the cursor at 60, releases the button at 160 and returns 300, which leaves 140 ms
        // before the next action.
        input.MoveAt(t - 40, p);
        input.HoldButtonAt(t, 0, 60);
        return t + 200;
    }
    // Holds the button on a slider's knob and moves the cursor to x, then lets go.
    uint32_t Drag(uint32_t t, int item, int toX) {
        // The table gives only the row's height here. The target x is taken as it comes, so a test
        // can aim beyond either end of the slider.
        const ButtonDef& b = CConfigMode::kItemTable[static_cast<size_t>(item)];
        // The knob of a slider as the screen set it up when the drag starts: read then.
        input.At(t - 40, [this, item] {
            const ButtonDef& k = mode.Item(item);
            // word1 of a slider is the knob's offset from the item's left edge, and it changes
            // with the setting. The press lands 8 pixels to the right of that offset.
            input.cursor = {k.x + k.word1 + 8, k.y + 20};
        });
        // The button stays down until t + 200 and the cursor jumps at t + 60, so the move happens
        // during the hold and the release comes at the target x.
        input.HoldButtonAt(t, 0, 200);
        input.MoveAt(t + 60, {toX, b.y + 20});
        return t + 400;
    }
    void Leave(uint32_t t) { input.HoldKeyAt(t, platform::DIK_SPACE, 60); }
    // The parameters run in the opposite order to the fields: fixed pitch comes first here but
    // last in FontFaceInfo. The defaults describe a face the list accepts, so a test names only
    // the property that differs. Names are converted to code page 932, the form in which the tests
    // compare them.
    static platform::FontFaceInfo Face(const char* utf8, bool fixed = true, bool japanese = true, bool outline = true) {
        return {platform::Utf8ToCp932(utf8), outline, japanese, fixed};
    }

    // SetUp hands out this object's address as the font service. A test fills faces and then calls
    // EnumerateFonts, as changing faces alone does not rebuild the list.
    FakeFontEngine fonts;
    CConfigMode mode;
};

TEST_F(ConfigModeTest, SlidersStopAtTheirEnds) {
    struct Case {
        const char* name;
        int page, item, toX;
        std::function<void()> check;
    };
    // Volumes are attenuations, so the right end gives 0 and the left end 100, while opacity grows
    // to the right. The targets 2000 and -500 lie outside the 1280 pixel screen and must be
    // clamped to the end of the slider.
    const Case cases[] = {
        {"auto speed at the right end", 0, 12, 2000,
         [] {
             EXPECT_EQ(g_nAutoMsPerChar, 0);
             EXPECT_EQ(g_nAutoBaseSec, 0);
         }},
        {"auto speed at the left end", 0, 12, -500,
         [] {
             EXPECT_EQ(g_nAutoMsPerChar, 200);
             EXPECT_EQ(g_nAutoBaseSec, 4);
         }},
        {"music at the right end is full volume", 1, 24, 2000, [] { EXPECT_EQ(g_nBgmVolume, 0); }},
        {"music at the left end is silent", 1, 24, -500, [] { EXPECT_EQ(g_nBgmVolume, 100); }},
        {"opacity at the right end", 0, 21, 2000, [] { EXPECT_EQ(g_nWindowOpacity, 100); }},
        {"opacity at the left end", 0, 21, 0, [] { EXPECT_EQ(g_nWindowOpacity, 0); }},
    };
    // Settings are not reset between cases. Each pair drives one slider to its right end and then
    // to its left, so the second case has to move a value the first left at the other extreme.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        input.Reset();
        uint32_t t = 100;
        if (c.page == 1) t = Click(t, kTab2);
        t = Drag(t, c.item, c.toX);
        Leave(t);
        EXPECT_EQ(Run(), 0);
        // The check waits until Run has returned because the opacity is stored only when the
        // screen is left.
        c.check();
    }
}

TEST_F(ConfigModeTest, EachItemActsOnTheLiveSettingsAtOnce) {
    struct Case {
        const char* name;
        int page, item;
        std::function<int()> live;
        int expected;
    };
    // Each expected value differs from the one ResetSettings leaves. The group bits start at 3, so
    // switching off A (bit 0) leaves 2 and switching off B (bit 1) leaves 1. Items 37 and 41 stand
    // for several characters; their flags are summed, and 0 proves that each of them is off.
    const Case cases[] = {
        {"full screen", 0, 3, [] { return g_nScreenMode; }, 1},
        {"effects off", 0, 5, [] { return g_bEffectsOff; }, 1},
        {"cursor glide on", 0, 6, [] { return g_bCursorGlide; }, 1},
        {"text speed 0", 0, 8, [] { return g_nTextSpeed; }, 0},
        {"text speed 2", 0, 10, [] { return g_nTextSpeed; }, 2},
        {"skip unread text too", 0, 17, [] { return g_bSkipReadOnly; }, 0},
        {"stop voice on click", 0, 18, [] { return g_bVoiceStopOnClick; }, 1},
        {"music off", 1, 25, [] { return g_bBgmOn; }, 0},
        {"voices off", 1, 27, [] { return g_bVoiceOn; }, 0},
        {"sound effects off", 1, 29, [] { return g_bSeOn; }, 0},
        {"ducking on", 1, 30, [] { return g_bVoiceDucking; }, 1},
        {"voice group A off", 1, 33, [] { return g_nVoiceGroupBits; }, 2},
        {"voice group B off", 1, 35, [] { return g_nVoiceGroupBits; }, 1},
        {"voices of item 37 off", 1, 37, [] { return g_abCharVoiceOn[0] + g_abCharVoiceOn[1]; }, 0},
        {"voices of item 41 off", 1, 41,
         [] { return g_abCharVoiceOn[2] + g_abCharVoiceOn[3] + g_abCharVoiceOn[5] + g_abCharVoiceOn[11]; }, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ResetSettings();
        // The first case leaves the display in full screen, so the display itself is put back to
        // mode 0 as well as the settings.
        display.SetScreenMode(0);
        input.Reset();
        // No case expects -1, so a sample that never ran fails the comparison instead of passing
        // unnoticed.
        int during = -1;
        uint32_t t = 100;
        if (c.page == 1) t = Click(t, kTab2);
        t = Click(t, ButtonCentre(CConfigMode::kItemTable[static_cast<size_t>(c.item)]));
        // A switch of the display mode takes its time (the window style changes with pauses).
        input.At(t + 1500, [&] { during = c.live(); });
        Leave(t + 1550);
        EXPECT_EQ(Run(), 0);
        EXPECT_EQ(during, c.expected) << "while the screen still shows";
        EXPECT_EQ(c.live(), c.expected) << "cancel keeps it";
    }
}

TEST_F(ConfigModeTest, OpacityAndFaceReachTheStoryWhenTheScreenIsLeft) {
    fonts.faces = {Face("IPAゴシック"), Face("IPA明朝")};
    EnumerateFonts();
    int opacityDuring = -1;
    std::string faceDuring;
    // The drag at 100 returns 500, the click on the next-face arrow at 500 returns 700, and the
    // sample is taken at 700. The click on kBack follows at 800, so both changes are already made
    // on the screen when the old values are read.
    uint32_t t = Drag(100, 21, 2000);
    t = Click(t, ButtonCentre(CConfigMode::kItemTable[15]));
    input.At(t, [&] {
        opacityDuring = g_nWindowOpacity;
        faceDuring = std::string(FontFace());
    });
    Click(t + 100, kBack);
    EXPECT_EQ(Run(), 0);
    EXPECT_EQ(opacityDuring, 70) << "the story keeps its opacity while the screen shows";
    EXPECT_EQ(faceDuring, platform::Utf8ToCp932("ＭＳ ゴシック"));
    EXPECT_EQ(g_nWindowOpacity, 100);
    EXPECT_EQ(std::string(FontFace()), platform::Utf8ToCp932("IPAゴシック")) << "the face after the default";
}

// The default face leads the list, so the arrows come back to it (on the last face, and from
// the first installed one), and a face not listed starts from either end.
TEST_F(ConfigModeTest, TheFontListWrapsAtBothEndsThroughTheDefaultFace) {
    fonts.faces = {Face("IPAゴシック"), Face("IPA明朝"), Face("VL ゴシック")};
    EnumerateFonts();
    ASSERT_EQ(FontCount(), 4);
    const Point prev = ButtonCentre(CConfigMode::kItemTable[14]), next = ButtonCentre(CConfigMode::kItemTable[15]);
    struct Case {
        const char* start;
        Point button;
        const char* expected;
    };
    // The list is 0 ＭＳ ゴシック, 1 IPAゴシック, 2 IPA明朝, 3 VL ゴシック. Next from 3 gives 0 and previous from
    // 0 gives 3. For an unlisted face, next gives 0 and previous gives 3.
    const Case cases[] = {{"VL ゴシック", next, "ＭＳ ゴシック"}, {"ＭＳ ゴシック", prev, "VL ゴシック"},
                          {"IPAゴシック", prev, "ＭＳ ゴシック"}, {"IPAゴシック", next, "IPA明朝"},
                          {"ＭＳ ゴシック", next, "IPAゴシック"},  {"Unlisted", next, "ＭＳ ゴシック"},
                          {"Unlisted", prev, "VL ゴシック"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.start);
        SetFontFace(platform::Utf8ToCp932(c.start));
        input.Reset();
        // The arrow is clicked at 100 and kBack at 300. The run has to be left before FontFace is
        // read, since the chosen face is stored only then.
        Click(Click(100, c.button), kBack);
        EXPECT_EQ(Run(), 0);
        EXPECT_EQ(std::string(FontFace()), platform::Utf8ToCp932(c.expected));
    }
}

TEST_F(ConfigModeTest, TheListOffersOutlineJapaneseFixedPitchFacesAndMeiryo) {
    // Two of these eight are kept, and the default face makes three. Meiryo is accepted although
    // it is not fixed pitch, while the other proportional face is dropped. The rest fail by one
    // property each: the @ prefix of a vertical face, no Japanese, no outlines, an empty name, or
    // a name of 37 characters.
    fonts.faces = {Face("IPAゴシック"),
                   Face("IPA Pゴシック", false),
                   Face("メイリオ", false),
                   Face("@IPAゴシック"),
                   Face("DejaVu Sans Mono", true, false),
                   Face("Fixed", true, true, false),
                   {std::string(), true, true, true},
                   Face("An Extremely Long Face Name Beyond 31")};
    EnumerateFonts();
    ASSERT_EQ(FontCount(), 3);
    std::string_view name;
    ASSERT_EQ(GetFontName(0, name), 1);
    EXPECT_EQ(name, platform::Utf8ToCp932("ＭＳ ゴシック")) << "the default face first";
    ASSERT_EQ(GetFontName(1, name), 1);
    EXPECT_EQ(name, platform::Utf8ToCp932("IPAゴシック"));
    ASSERT_EQ(GetFontName(2, name), 1);
    EXPECT_EQ(name, platform::Utf8ToCp932("メイリオ"));
    // Valid indexes run from 0 to FontCount() - 1, so 3 is the first one past the end.
    EXPECT_EQ(GetFontName(3, name), 0);
    EXPECT_EQ(GetFontName(-1, name), 0);
    EXPECT_EQ(FindFontIndex(platform::Utf8ToCp932("メイリオ")), 2);
    EXPECT_EQ(FindFontIndex(platform::Utf8ToCp932("ＭＳ ゴシック")), 0);

    // An engine that lists the default face itself has it once.
    fonts.faces = {Face("IPAゴシック"), Face("ＭＳ ゴシック")};
    // Enumerating again replaces the list instead of adding to it: two faces are reported, one of
    // them the default, and the count is 2.
    EnumerateFonts();
    EXPECT_EQ(FontCount(), 2);
    EXPECT_EQ(FindFontIndex(platform::Utf8ToCp932("ＭＳ ゴシック")), 0);

    fonts.faces.clear();
    for (int i = 0; i < 5000; ++i) fonts.faces.push_back(Face(("F" + std::to_string(i)).c_str()));
    EnumerateFonts();
    EXPECT_EQ(FontCount(), 4095) << "only the first 4,095 faces are offered";
    // The default face takes index 0, so the installed face F<i> stands at i + 1. The last index,
    // 4094, therefore holds F4093.
    ASSERT_EQ(GetFontName(4094, name), 1);
    EXPECT_EQ(name, "F4093");
}

TEST_F(ConfigModeTest, ResetBringsBackTheDefaults) {
    // The round with the box must come first, because the second removes the box's picture and
    // does not put it back.
    for (bool boxMissing : {false, true}) {
        SCOPED_TRACE(boxMissing ? "the plain question" : "the yes/no box");
        ResetSettings();
        // Each setting is moved off its default first, so a reset that misses one of them shows.
        g_nTextSpeed = 0;
        g_bEffectsOff = 1;
        g_nBgmVolume = 5;
        g_bSeOn = 0;
        g_nVoiceGroupBits = 0;
        g_anCharVoiceVolume[0] = 99;
        g_abCharVoiceOn[4] = 0;
        if (boxMissing) {
            scope.files.Remove("GRP/cfini_yn.abm");
            // The answer is queued before the run, as the plain question is asked while Run is
            // playing.
            scope.boxes.QueueAnswer(platform::IDOK);
        }
        input.Reset();
        uint32_t t = Click(100, kReset);
        // The reset click at 100 returns 300, so Yes is pressed at 600, which gives the box time
        // to open.
        if (!boxMissing) t = Click(t + 300, kYes);
        Leave(t + 300);
        EXPECT_EQ(Run(), 0);
        EXPECT_EQ(g_nTextSpeed, 3);
        EXPECT_EQ(g_bEffectsOff, 0);
        EXPECT_EQ(g_nBgmVolume, 60);
        EXPECT_EQ(g_bSeOn, 1);
        EXPECT_EQ(g_nVoiceGroupBits, 3);
        EXPECT_EQ(g_anCharVoiceVolume[0], DefaultCharVoiceVolume(0));
        EXPECT_EQ(g_abCharVoiceOn[4], 1);
        // 50 ms of the slider's 200 is 25 percent, counted from the right end because the left end
        // is the slowest. 306 * 25 / 100 is 76 in integers, so the knob stands at 230.
        EXPECT_EQ(mode.Item(12).word1, 306 - 306 * 25 / 100) << "the page shows the defaults (50 ms a character)";
        const auto boxes = scope.boxes.Boxes();
        EXPECT_EQ(boxes.size(), boxMissing ? 1u : 0u);
        if (boxMissing && !boxes.empty()) {
            EXPECT_EQ(boxes[0].text, "初期化してもよろしいですか？");
            EXPECT_EQ(boxes[0].caption, "確認");
        }
    }
}

TEST_F(ConfigModeTest, OpeningInUnscaledFullScreenShowsFullScreenChosen) {
    g_nScreenMode = 2;
    // The setting and the fixture's display mode are set together, so the screen opens with both
    // saying 2.
    screenMode = 2;
    // Both flags start at the opposite of what is expected, so the test fails if the sample never
    // runs. The local window hides the fixture's member of that name.
    bool full = false, window = true;
    input.At(200, [&] {
        // For these two buttons word1 is 1 on the chosen one, unlike the sliders, where it is a
        // pixel offset.
        full = mode.Item(3).word1 == 1;
        window = mode.Item(2).word1 == 1;
    });
    Leave(300);
    EXPECT_EQ(Run(), 0);
    EXPECT_TRUE(full);
    EXPECT_FALSE(window);
    EXPECT_EQ(g_nScreenMode, 2) << "opening changes nothing";
}

TEST_F(ConfigModeTest, AMissingPictureEndsTheScreenWithMinusOne) {
    scope.files.Remove(std::string("GRP/") + CConfigMode::kPartsPicture);
    // The cancel key ends the run with 0 if the screen opens in spite of the missing picture, so
    // the test fails instead of running on.
    Leave(300);
    EXPECT_EQ(Run(), -1);
    EXPECT_FALSE(mode.IsRunning());
}

}  // namespace
