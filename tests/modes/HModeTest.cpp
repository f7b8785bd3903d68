// The scene replay played on the fake clock: the choice reaching the script through reg, the
// music fading from the player's setting to silence with the picture, back and cancel, a locked
// scene, and the list and page kept for the next run only after a choice.
#include <gtest/gtest.h>

#include "modes/GalleryTestSupport.h"
#include "modes/replay/HMode.h"
#include "platform/Msg.h"
#include "sound/SoundOpener.h"
#include "sound/SoundGlobals.h"
#include "sound/SoundManager.h"
#include "story/script/ScriptContext.h"
#include "story/script/ScriptModes.h"
#include "support/ManualAudioDevice.h"
#include "support/SoundFixtures.h"

using namespace testing_support;
using platform::Point;

namespace {


constexpr uint32_t kStory = Bgr(90, 120, 150);
constexpr Point kBack{90, 638};
constexpr Point kPage1{862, 65};

class HModeTest : public ::testing::Test, protected ModeFixture {
protected:
    void SetUp() override {
        Fill(kStory);
        ResetSettings();
        AddPagePictures(scope.files, "hm");
        platform::Services s = platform::GetServices();
        s.audio = &device;
        platform::SetServices(s);
        // The sound manager is initialised only after the test's audio device has been installed
        // as the service.
        ASSERT_EQ(g_SoundManager.Init(&events), 1);
        g_ScriptRoot.m_pVars.AddInt("reg", 0);
        // Scenes 0 to 13, every one named s<N> with the id 100 + N; the even ones are seen.
        std::vector<HmListEntry> scenes;
        // With nine slots a page, scenes 0 to 8 fill page 0 and 9 to 13 page 1. The list names are
        // lower case and the globals upper case, so finding a seen scene also depends on names
        // matching in any letter case.
        for (int n = 0; n < 14; ++n) {
            scenes.push_back({"s" + std::to_string(n), 0, 100 + n});
            if (n % 2 == 0) g_pGlobals.AddInt("S" + std::to_string(n), 1);
        }
        scope.files.AddFile("hmlist00.dat", tools::EncodeHmList(scenes));
        g_nBgmVolume = 60;
        // The setting and the channel are given the same attenuation, so 60 read from the channel
        // means the player's own level. The state and name below mark music as playing, though no
        // sound is opened here.
        g_SoundManager.SetVolume(60, SOUND_CH_BGM);
        g_nBgmState = 2;
        std::snprintf(g_szBgmName, sizeof g_szBgmName, "bgm01");
    }
    void TearDown() override {
        // The manager is released here, while the device and event recorder it was given still
        // exist; both are members and are destroyed after TearDown.
        g_SoundManager.Release();
        ResetSettings();
    }
    // The mode object is kept between runs, so a second Run sees the page the first one left. The
    // action at 60000 clears the running flag, which turns an endless loop into a failed test.
    int Run() {
        mode.SetContext(Context());
        input.At(60000, [this] {
            ADD_FAILURE() << "the replay did not end";
            mode.m_bRunning = 0;
        });
        input.Start();
        const SurfaceDesc prev = SurfaceDescOf(previous);
        const int result = mode.Exec(SurfaceDescOf(screen), SurfaceDescOf(modeBuffer), &prev, &window, &keys, &window.Hooks());
        mode.Detach();
        return result;
    }
    void ClickAt(uint32_t at, Point p) {
        input.MoveAt(at - 50, p);
        input.HoldButtonAt(at, 0, 60);
    }
    // Find's result is used without a check, which relies on SetUp having added reg.
    int Reg() { return g_ScriptRoot.m_pVars.Find("reg")->GetInt(); }
    int MusicAttenuation() { return g_SoundManager.Channel(SOUND_CH_BGM).attenuation; }

    EngineStateScope engine;
    ManualAudioDevice device;
    RecordingSoundEvents events;
    CHMode mode;
};

TEST_F(HModeTest, ChosenSceneGoesToRegWithPictureAndMusicFadedOut) {
    std::vector<int> levels;
    // Only changes of level are recorded, so the list does not depend on how often the screen
    // looks for input during a fade step.
    input.onLook = [&] {
        const int v = MusicAttenuation();
        if (levels.empty() || levels.back() != v) levels.push_back(v);
    };
    ClickAt(700, kPage1);
    // Page 1 begins at scene 9, so slot 3 is scene 9 + 3 = 12. It is even and therefore seen, and
    // its id is 112.
    ClickAt(1000, SlotCentre(3));  // scene 12
    EXPECT_EQ(Run(), 0);
    EXPECT_EQ(Reg(), 112);
    EXPECT_EQ(levels, (std::vector<int>{60, 64, 69, 74, 79, 84, 89, 94, 60}))
        << "from the setting 60 toward silence; once stopped, the setting again";
    EXPECT_EQ(g_nBgmState, 0);
    EXPECT_STREQ(g_szBgmName, "");
    EXPECT_EQ(Pixel(640, 360), 0u) << "the screen stays black for the scene";
    EXPECT_EQ(mode.m_nPage, 1);

    // The next run opens on the same page.
    input.Reset();
    int pageSeen = -1;
    // The page is read at 600, before the cancel at 700, because leaving without a choice sets it
    // to -1.
    input.At(600, [&] { pageSeen = mode.m_nPage; });
    input.HoldKeyAt(700, platform::DIK_SPACE, 60);
    EXPECT_EQ(Run(), 0);
    EXPECT_EQ(pageSeen, 1);
    EXPECT_EQ(Reg(), -1);
    EXPECT_EQ(mode.m_nPage, -1) << "left without a choice: afresh next time";
}

// The replay opens on the story's picture without its message window (the previous screen)
// until its page fades in; it leaves black.
TEST_F(HModeTest, OpensOnTheStorysPictureWithoutItsWindow) {
    DrawStoryWindow(Bgr(250, 250, 250));
    StoryWindowWatch watch;
    input.onLook = WatchStoryWindow(watch);
    input.HoldKeyAt(700, platform::DIK_SPACE, 60);
    EXPECT_EQ(Run(), 0);
    EXPECT_EQ(watch.first, kStory) << "the scene under the window, at once";
    EXPECT_EQ(watch.shown, 0) << "the window never shows";
    EXPECT_EQ(Pixel(1200, 600), 0u) << "black for what the script draws next";
}

TEST_F(HModeTest, BackStoresMinusOneAndTheMusicPlaysOn) {
    ClickAt(700, kBack);
    EXPECT_EQ(Run(), 0);
    EXPECT_EQ(Reg(), -1);
    EXPECT_EQ(g_nBgmState, 2);
    EXPECT_STREQ(g_szBgmName, "bgm01");
    EXPECT_EQ(MusicAttenuation(), 60) << "the setting, untouched";
    EXPECT_EQ(mode.m_nPage, -1);
    EXPECT_EQ(g_nSkipState, SKIP_NORMAL);
}

TEST_F(HModeTest, LockedSceneOnlyRedraws) {
    std::vector<uint8_t> page;
    // The cursor stays on the slot after the click, so the snapshot at 900 shows the plate with
    // the lighter tint of a hovered slot.
    ClickAt(700, SlotCentre(1));  // scene 1, not seen
    input.At(900, [&] { page = Snapshot(screen); });
    input.HoldKeyAt(1000, platform::DIK_SPACE, 60);
    EXPECT_EQ(Run(), 0);
    EXPECT_EQ(Reg(), -1) << "only the cancel wrote reg";
    ASSERT_FALSE(page.empty());
    CBuffer shown;
    shown.Attach(1280, 720, 32, page.data());
    const Point c = SlotCentre(1);
    const uint8_t* px = shown.Row(c.y) + c.x * 4;
    // Tint 0x40 takes a quarter off each channel: 200 becomes 150 and 60 becomes 45. Slot 0, away
    // from the cursor, has tint 0x80 and loses half.
    EXPECT_PRED2(Near, Bgr(px[0], px[1], px[2]), Tinted(kLockedColour, 0x40));
    const Point c0 = SlotCentre(0);
    const uint8_t* px0 = shown.Row(c0.y) + c0.x * 4;
    EXPECT_EQ(Bgr(px0[0], px0[1], px0[2]), Tinted(ThumbColour(0), 0x80));
    ExpectGolden("replay-list", page, 0x6cbd0e2bbf4faf25ull);
}

// However the fade-out of a chosen scene ends, the scene starts on black, the replay screen's
// music is stopped and forgotten, and the music channel is back at the player's setting.
TEST_F(HModeTest, AChosenScenesFadeEndsInBlackAndSilenceHoweverItEnds) {
    // This test opens real music, unlike SetUp, so the empty channel name at the end shows that a
    // playing sound was stopped.
    scope.files.AddFile("bgm\\bgm01.wav", WaveFile(Constant(44100, 2, 44100 * 20, 1000)));
    const struct {
        const char* name;
        std::function<void()> duringFade;  // once the music has begun to fade
        bool effectsOff;
        // The result tells only how the run ended. A closed window gives -1, yet reg still holds
        // the chosen scene's id.
        int result;
    } cases[] = {
        {"the window closed", [this] { window.PostMessage(platform::WM_CLOSE); }, false, -1},
        {"Ctrl held", [this] { input.HoldKeyAt(input.Now(), platform::DIK_LCONTROL, 200); }, false, 0},
        {"the effects off", nullptr, true, 0},
        {"every step", nullptr, false, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        input.Reset();
        // All cases share one mode object, and the first asks it to close, so the request is
        // cleared before the next run.
        mode.m_bCloseRequested = 0;
        g_bEffectsOff = c.effectsOff ? 1 : 0;
        g_nBgmState = 2;
        // The previous case stopped the music and cleared its state and name, so all three are set
        // up again for each case.
        ASSERT_EQ(OpenSound("bgm", "bgm01", 0, 0), 1);
        std::snprintf(g_szBgmName, sizeof g_szBgmName, "bgm01");
        Fill(kStory);
        bool acted = false;
        input.onLook = [&] {
            // An attenuation above 60 means the fade has begun. The flag lets the case act once,
            // since later looks during the fade would pass the same test.
            if (acted || MusicAttenuation() <= 60) return;
            acted = true;
            if (c.duringFade) c.duringFade();
        };
        ClickAt(700, SlotCentre(0));  // scene 0
        EXPECT_EQ(Run(), c.result);
        EXPECT_EQ(Reg(), 100);
        // With the effects off no look finds the music above 60, so the action must not have run;
        // in the other cases it must have.
        EXPECT_EQ(acted, !c.effectsOff) << "the music was fading";
        EXPECT_EQ(Pixel(640, 360), 0u) << "black for the scene";
        EXPECT_EQ(g_nBgmState, 0);
        EXPECT_STREQ(g_szBgmName, "");
        EXPECT_EQ(g_SoundManager.Channel(SOUND_CH_BGM).name, "") << "the music is stopped";
        EXPECT_EQ(MusicAttenuation(), 60) << "the player's setting again";
        g_bEffectsOff = 0;
    }
}

TEST_F(HModeTest, MissingListDoesNotRunOrWriteReg) {
    scope.files.Remove("hmlist00.dat");
    // 5 is neither the -1 of a cancel nor a scene's id, so finding it afterwards proves that reg
    // was not written.
    g_ScriptRoot.m_pVars.Find("reg")->SetInt(5);
    EXPECT_EQ(Run(), -1);
    EXPECT_EQ(Reg(), 5);
    ASSERT_EQ(scope.boxes.Boxes().size(), 1u);
    EXPECT_EQ(scope.boxes.Boxes()[0].text, std::string("hmlist.datのファイルデータ取得に失敗しました。"));
}

}  // namespace
