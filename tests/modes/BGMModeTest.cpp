// The music room played on the fake clock with the sound manager on a device rendered as the
// clock goes: the play modes (single, continuous with the wrap from track 8 to track 1, repeat),
// music switched off, the story's music given back on leaving, the arrow keys, the room's golden
// frame and a missing picture.
#include <gtest/gtest.h>

#include <string>

#include "modes/ModeTestSupport.h"
#include "modes/bgm/BGMMode.h"
#include "platform/WinHook.h"
#include "savedata/Settings.h"
#include "sound/SoundEvents.h"
#include "sound/SoundGlobals.h"
#include "sound/SoundManager.h"
#include "sound/SoundOpener.h"
#include "story/present/sound/SoundEnded.h"
#include "story/script/ScriptContext.h"
#include "story/script/ScriptTables.h"
#include "support/EngineStateScope.h"
#include "support/FakeMessageBox.h"
#include "support/ManualAudioDevice.h"
#include "support/SoundFixtures.h"

using namespace testing_support;
using platform::Point;

namespace {

// Flat colours that differ clearly, so a single pixel tells whether the story, the room's
// background or a button state is on the screen.
constexpr uint32_t kStory = Bgr(0x96, 0xC8, 0x64);
constexpr uint32_t kBack = Bgr(40, 30, 20);
constexpr uint32_t kCells[3] = {Bgr(120, 60, 60), Bgr(60, 160, 60), Bgr(60, 60, 220)};  // normal, hover, lit

// The end messages of the sound threads go to the window, as the program's own do.
class WindowSoundEvents final : public ISoundEvents {
public:
    explicit WindowSoundEvents(platform::CWindow& w) : m_window(w) {}
    // Only posts: the end of a track is acted on later, when the window passes the message to
    // SoundEndHook. The channel travels in WPARAM and the serial in LPARAM, and the hook must
    // unpack them the same way.
    void PostSoundEnded(int channel, uint32_t serial) override {
        m_window.PostMessage(kSoundEndMessage, static_cast<platform::WPARAM>(channel),
                             static_cast<platform::LPARAM>(serial));
    }
    void PostError(std::string, std::string) override {}

private:
    platform::CWindow& m_window;
};

// What the central object's hook does with them.
class SoundEndHook final : public platform::IWinHook {
public:
    int WinHookProc(platform::CWindow*, uint32_t msg, platform::WPARAM w, platform::LPARAM l) override {
        // The serial ties the message to one particular play. A message still queued when another
        // track has started must not count as the end of the new one.
        if (msg == ISoundEvents::kSoundEndMessage && g_SoundManager.IsCurrentEnd(static_cast<int>(w), static_cast<uint32_t>(l)))
            OnSoundEnded(static_cast<int>(w));
        return 0;
    }
};

// The length is given in frames at 44100 a second, so 0.2 seconds become 8820 frames.
std::vector<std::byte> Music(double seconds) {
    return WaveFile(Constant(44100, 2, static_cast<size_t>(seconds * 44100), 1000));
}

// Pictures whose cells are flat colours: parts and tracks with every cell of its row's colour.
std::vector<std::byte> Cells(int w, int h, int rowH) {
    std::vector<uint8_t> px(static_cast<size_t>(w) * h * 4, 0);
    // Three rows at 0, rowH and 2 * rowH, coloured normal, hover and lit. The min cuts the last
    // row at the picture's edge, so h must be more than 2 * rowH. Pixels below the third row stay
    // zero.
    for (int cell = 0; cell < 3; ++cell) FillRect(px, w, 0, cell * rowH, w, std::min(rowH, h - cell * rowH), kCells[cell]);
    return tools::EncodeAbm32(w, h, px);
}

// Equal within 2 a channel: the two-pixel blend path weighs 255 as 254.
bool Near(uint32_t a, uint32_t b) {
    // Shifts 0, 8 and 16 cover the three colour bytes; the top byte is left out. The casts to int
    // let a difference go below zero, where unsigned arithmetic would wrap to a huge number.
    for (int shift = 0; shift < 24; shift += 8) {
        const int d = static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF);
        if (d < -2 || d > 2) return false;
    }
    return true;
}

Point Centre(int button) { return ButtonCentre(g_BgmButtons[static_cast<size_t>(button)]); }

// Plays a whole visit to the room in one call. A test first queues its clicks, keys and looks by
// clock time, then Run executes them all and returns once the room has closed. Anything to be
// known about the open room must be noted by a callback on the way, since afterwards the story's
// picture and music are back.
class BGMModeTest : public ::testing::Test, protected ModeFixture {
protected:
    void SetUp() override {
        platform::Services s = platform::GetServices();
        s.audio = &device;
        // The current services are copied and only the audio device replaced, so the files and
        // message boxes set up by the fixture's scopes stay in use. This comes before the sound
        // manager's Init, which needs the device.
        platform::SetServices(s);
        ResetSettings();
        // Waiting for the refills keeps the sound threads in step with the fake clock, so what is
        // rendered doesn't hang on thread timing.
        device.SetSettle([] { g_SoundManager.WaitRefillsIdle(); });
        ASSERT_EQ(g_SoundManager.Init(&events), 1);
        window.Hooks().AddHook(&soundEnds);
        Fill(kStory);
        scope.files.AddFile("GRP/bgmm_bk.bmp", tools::EncodeBmp24(1280, 720, Solid(1280, 720, kBack)));
        // The chip's cells are 56 rows apart (48 for back), the tracks' 200: flat rows do for both.
        scope.files.AddFile("GRP/bgmm_cp.abm", Cells(712, 168, 56));
        scope.files.AddFile("GRP/bgmm000.abm", Cells(960, 600, 200));
        // Only the first track is long. The other seven end within 0.2 seconds, so the tests can
        // watch what follows an end, while track 1 at 30 seconds is still playing when they look.
        for (int i = 0; i < kBgmTrackCount; ++i)
            scope.files.AddFile(std::string("bgm\\") + g_BgmTracks[static_cast<size_t>(i)] + ".wav", Music(i == 0 ? 30 : 0.2));
        scope.files.AddFile("bgm\\story.wav", Music(30));
        // For the case where the story's variable holds the integer 3 and not a name.
        scope.files.AddFile("bgm\\3.wav", Music(30));
        // The script variable and the sounding music must name the same piece: the room reads the
        // variable to learn what to start again on leaving.
        g_ScriptRoot.m_pVars.AddString("bgm", "story");
        ASSERT_EQ(OpenSound("bgm", "story", 0, 0), 1);
        // The device plays as the clock goes.
        input.onLook = [this] {
            // 441 / 10 frames pass per millisecond. At 25 ms, 1102 frames are due: two blocks of
            // 441 are rendered, and the third waits because 1323 would run ahead of the clock.
            const uint64_t due = static_cast<uint64_t>(input.Now()) * 441 / 10;
            while (device.FramesRendered() + 441 <= renderedAtStart + due) device.Render(441);
        };
    }
    void TearDown() override {
        // The window and the sound manager hold pointers to members of this fixture, so both let
        // go here, before those members are destroyed.
        window.Hooks().RemoveHook(&soundEnds);
        g_SoundManager.Release();
        ResetSettings();
    }
    int Run() {
        room.SetContext(Context());
        input.Start();
        // The device's frame count runs on from one Run to the next while the clock is started
        // anew, so the rendering above measures from this mark.
        renderedAtStart = device.FramesRendered();
        const SurfaceDesc prev = SurfaceDescOf(previous);
        // Gives 0 when the player leaves the room and -1 when it fails to open or the window is
        // closed. The previous screen is passed apart from the current one, which may still show
        // the message window.
        const int result = room.Exec(&window, SurfaceDescOf(screen), SurfaceDescOf(modeBuffer), &prev, &keys, &window.Hooks());
        room.Detach();
        return result;
    }
    void ClickAt(uint32_t at, int button) {
        // The cursor arrives 60 ms before the press, so the button is already hovered when it goes
        // down. Times are unsigned, so at must be 60 or more.
        input.MoveAt(at - 60, Centre(button));
        input.HoldButtonAt(at, 0, 40);
    }
    // Empty when nothing is on the music channel. The name can hold more than the bare track name,
    // so the tests search in it with find.
    static std::string Playing() { return g_SoundManager.Channel(SOUND_CH_BGM).name; }

    ManualAudioDevice device;
    WindowSoundEvents events{window};
    SoundEndHook soundEnds;
    EngineStateScope engine;
    CBGMMode room;
    uint64_t renderedAtStart = 0;
};

TEST_F(BGMModeTest, PlayModesDecideWhatFollowsTheEndOfATrack) {
    struct Seen {
        int playing = -1, mode = -1;
        std::string music;
        int state = -1;
    };
    Seen wrapped, single, repeating, repeatOff, exclusive;
    // Builds a callback that fills s when its time comes. It keeps a reference, so the Seen
    // objects must outlive Run, as these locals do.
    auto look = [this](Seen& s) {
        return [this, &s] {
            s = {room.Playing(), room.PlayMode(), Playing(), g_nBgmState.load()};
        };
    };
    // Continuous play from track 8: track 1 follows.
    ClickAt(400, CBGMMode::kButtonContinuous);
    ClickAt(600, CBGMMode::kFirstTrackButton + 7);
    // Track 8 lasts 0.2 seconds and is long over by 6000 ms. Track 1 has 30 seconds and is still
    // in its first pass.
    input.At(6000, look(wrapped));
    // Continuous off, track 2 once: when it has played out nothing is selected.
    ClickAt(6200, CBGMMode::kButtonContinuous);
    ClickAt(6400, CBGMMode::kFirstTrackButton + 1);
    input.At(12000, look(single));
    // Repeat, track 3: it loops.
    ClickAt(12200, CBGMMode::kButtonRepeat);
    ClickAt(12400, CBGMMode::kFirstTrackButton + 2);
    // More than five seconds after the click, many times the track's length, so a track that
    // didn't loop would have ended by now.
    input.At(18000, look(repeating));
    // Repeat off: the track ends and the selection with it.
    ClickAt(18200, CBGMMode::kButtonRepeat);
    input.At(24000, look(repeatOff));
    // The modes exclude each other.
    ClickAt(24200, CBGMMode::kButtonContinuous);
    ClickAt(24400, CBGMMode::kButtonRepeat);
    // Taken just 100 ms after the click on repeat, with no track selected: only the mode matters
    // here.
    input.At(24500, look(exclusive));
    ClickAt(24700, CBGMMode::kButtonBack);
    // Nothing queued above has happened until this call; the Seen values can be read only after
    // it.
    EXPECT_EQ(Run(), 0);

    EXPECT_EQ(wrapped.playing, 0) << "after track 8, track 1";
    EXPECT_EQ(wrapped.mode, CBGMMode::kModeContinuous);
    EXPECT_NE(wrapped.music.find("bgm01"), std::string::npos) << wrapped.music;
    // Continuous play has to notice a track's end to move on, so the track runs once (1) and
    // doesn't loop (2).
    EXPECT_EQ(wrapped.state, 1) << "played once";
    EXPECT_EQ(single.playing, CBGMMode::kNone);
    EXPECT_EQ(single.mode, CBGMMode::kModeSingle);
    EXPECT_EQ(single.music, "") << "nothing plays";
    EXPECT_EQ(repeating.playing, 2);
    EXPECT_NE(repeating.music.find("bgm03"), std::string::npos) << "still playing long after its end";
    EXPECT_EQ(repeating.state, 2) << "looping";
    EXPECT_EQ(repeatOff.playing, CBGMMode::kNone);
    EXPECT_EQ(repeatOff.music, "");
    EXPECT_EQ(exclusive.mode, CBGMMode::kModeRepeat);

    // Back: the story's music again from its beginning, looping.
    EXPECT_NE(Playing().find("story"), std::string::npos) << Playing();
    EXPECT_EQ(g_nBgmState, 2);
    EXPECT_EQ(g_SoundManager.Channel(SOUND_CH_BGM).attenuation, g_nBgmVolume) << "at the player's setting";
    EXPECT_EQ(Pixel(640, 360), kStory) << "the story's picture is back";
    EXPECT_EQ(inStep, 1);
    EXPECT_TRUE(scope.boxes.Boxes().empty());
}

// The room opens on the story's picture without its message window (the previous screen),
// fades it out with the music, and fades it back in and leaves it on the screen when it closes.
TEST_F(BGMModeTest, OpensAndClosesOnTheStorysPictureWithoutItsWindow) {
    DrawStoryWindow(Bgr(250, 250, 250));
    StoryWindowWatch watch;
    // The watcher wraps the callback already in place, so the device goes on rendering while the
    // screen is being watched.
    input.onLook = WatchStoryWindow(watch, input.onLook);
    input.HoldKeyAt(500, platform::DIK_SPACE, 40);
    EXPECT_EQ(Run(), 0);
    EXPECT_EQ(watch.first, kStory) << "the scene under the window, at once";
    EXPECT_EQ(watch.shown, 0) << "the window never shows, not even in the fades";
    EXPECT_EQ(Pixel(1200, 600), kStory) << "the scene under the window, back";
}

TEST_F(BGMModeTest, EnteringFadesTheStorysMusicOutWithThePicture) {
    std::vector<int> attenuations;
    int lastSeen = -1;
    // inner is a copy of the old callback, taken before the assignment replaces it. Calling
    // input.onLook from in here would call this same lambda without end.
    input.onLook = [this, inner = input.onLook, &attenuations, &lastSeen] {
        inner();
        const CSoundChannel& c = g_SoundManager.Channel(SOUND_CH_BGM);
        // Notes a value only when it differs from the last, so many looks during one fade step
        // give one entry. A channel without a name is skipped, since its level says nothing about
        // the music.
        if (!c.name.empty() && c.attenuation != lastSeen) attenuations.push_back(lastSeen = c.attenuation);
    };
    std::string atRoom;
    // By 400 ms the opening fade is over and the room itself is up.
    input.At(400, [&] { atRoom = Playing(); });
    input.HoldKeyAt(500, platform::DIK_SPACE, 40);
    g_nBgmVolume = 60;
    // The setting and the channel's level are both set to 60: SetUp started the music before the
    // setting was changed, and the fade is expected to begin at 60.
    g_SoundManager.SetVolume(60, SOUND_CH_BGM);
    EXPECT_EQ(Run(), 0);
    // From the setting toward silence over the seven steps, then stopped.
    const std::vector<int> expected = {60, 64, 69, 74, 79, 84, 89, 94};
    // Checked first because the next line reads eight entries. There may be more: the music
    // started again on leaving adds its own levels, so only the beginning is compared.
    ASSERT_GE(attenuations.size(), expected.size());
    EXPECT_EQ(std::vector<int>(attenuations.begin(), attenuations.begin() + 8), expected);
    EXPECT_EQ(atRoom, "") << "the story's music stopped in the room";
    EXPECT_NE(Playing().find("story"), std::string::npos) << "and started again on leaving";
}

TEST_F(BGMModeTest, TheStorysMusicNameComesFromItsVariable) {
    const struct {
        const char* label;
        bool isInt;
        const char* text;
        int value;
        const char* remembered;
    } cases[] = {
        {"a name", false, "story", 0, "story"},
        {"the integer 3", true, nullptr, 3, "3"},
        {"the integer 1", true, nullptr, 1, ""},
        {"the integer 0", true, nullptr, 0, ""},
        {"empty", false, "", 0, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        g_ScriptRoot.m_pVars.FreeAll();
        // isInt decides which field counts. The integer cases have a null text, which must not
        // reach AddString.
        if (c.isInt) g_ScriptRoot.m_pVars.AddInt("bgm", c.value);
        else g_ScriptRoot.m_pVars.AddString("bgm", c.text);
        input.Reset();
        // Without the callback the device renders nothing, so no track can reach its end and
        // change what is playing during these runs.
        input.onLook = nullptr;
        input.HoldKeyAt(400, platform::DIK_SPACE, 40);
        EXPECT_EQ(Run(), 0);
        EXPECT_STREQ(room.StoryBgm(), c.remembered);
        // The integers 0 and 1 and the empty name stand for no music. The first of them follows
        // the case that left 3.wav playing, so the silence checked below is the work of this run
        // and not simply how it began.
        if (c.remembered[0]) {
            EXPECT_NE(Playing().find(c.remembered), std::string::npos) << Playing();
        } else {
            // No music was playing: none is looked for and none is remembered.
            EXPECT_EQ(Playing(), "");
            EXPECT_STREQ(g_szBgmName, "");
            EXPECT_EQ(g_nBgmState, 0);
        }
        EXPECT_TRUE(scope.boxes.Boxes().empty());
    }
}

TEST_F(BGMModeTest, WithMusicSwitchedOffAChosenTrackIsDroppedAtTheNextFrame) {
    // Set before Run, so the room is entered with music off. TearDown's ResetSettings keeps the
    // change from reaching other tests.
    g_bBgmOn = 0;
    int playingAfter = -1, modeAfter = -1;
    ClickAt(400, CBGMMode::kButtonRepeat);
    ClickAt(600, CBGMMode::kFirstTrackButton + 4);
    // 200 ms after the click, time for the next frame to drop the choice. The repeat mode chosen
    // before it must fall back to single as well.
    input.At(800, [&] {
        playingAfter = room.Playing();
        modeAfter = room.PlayMode();
    });
    input.HoldKeyAt(900, platform::DIK_SPACE, 40);
    EXPECT_EQ(Run(), 0);
    EXPECT_EQ(playingAfter, CBGMMode::kNone);
    EXPECT_EQ(modeAfter, CBGMMode::kModeSingle);
    EXPECT_STREQ(g_szBgmName, "story") << "kept for when music is switched on again";
}

TEST_F(BGMModeTest, TheRoomsPictureShowsTheSelectedTrackAndTheActiveModeLit) {
    bool matches = false;
    uint32_t track = 0, otherTrack = 0, hovered = 0, continuous = 0, stop = 0;
    ClickAt(400, CBGMMode::kButtonContinuous);
    ClickAt(600, CBGMMode::kFirstTrackButton);
    // Moves the cursor off the chosen track, so that track shows its lit cell by being selected
    // and not by being pointed at, and stop shows the hover cell.
    input.MoveAt(700, Centre(CBGMMode::kButtonStop));
    // The pixels are read while the room is open; once Run returns the screen shows the story
    // again.
    input.At(900, [&] {
        matches = MatchesGolden(screen, 0x82017fd9a799ed05ull, "music-room");
        const auto px = [this](int b) {
            const ButtonDef& d = g_BgmButtons[static_cast<size_t>(b)];
            // Ten pixels in from the button's corner, inside its flat cell.
            return Pixel(d.x + 10, d.y + 10);
        };
        track = px(CBGMMode::kFirstTrackButton);
        otherTrack = px(CBGMMode::kFirstTrackButton + 1);
        continuous = px(CBGMMode::kButtonContinuous);
        stop = px(CBGMMode::kButtonStop);
        // Back serves as the control: the cursor is elsewhere and it is no play mode, so it must
        // keep the plain colour.
        hovered = px(CBGMMode::kButtonBack);
    });
    input.HoldKeyAt(1000, platform::DIK_SPACE, 40);
    EXPECT_EQ(Run(), 0);
    EXPECT_PRED2(Near, track, kCells[2]) << "the selected track lit";
    EXPECT_PRED2(Near, otherTrack, kCells[0]);
    EXPECT_PRED2(Near, continuous, kCells[2]) << "continuous play lit";
    EXPECT_PRED2(Near, stop, kCells[1]) << "stop under the cursor";
    EXPECT_PRED2(Near, hovered, kCells[0]);
    EXPECT_TRUE(matches);
}

TEST_F(BGMModeTest, ArrowKeysMoveTheCursorToTheTargetEntry) {
    // The cases treat entries 0 to 3 and 4 to 11 as two columns. Up and down stay within a column
    // and stop at its ends, right goes from 0 to 4 and left from 4 back to 0. With nothing
    // hovered, up and left both lead to entry 4.
    const struct {
        int from;  // hovered entry, or none
        uint8_t key;
        int to;  // -1: no move
    } cases[] = {
        {CBGMMode::kNone, platform::DIK_UP, 4}, {CBGMMode::kNone, platform::DIK_LEFT, 4}, {0, platform::DIK_DOWN, 1},
        {0, platform::DIK_UP, -1}, {0, platform::DIK_RIGHT, 4}, {3, platform::DIK_DOWN, -1}, {3, platform::DIK_UP, 2},
        {4, platform::DIK_LEFT, 0}, {4, platform::DIK_UP, -1}, {7, platform::DIK_UP, 6}, {7, platform::DIK_DOWN, 8},
        {11, platform::DIK_DOWN, -1}, {11, platform::DIK_RIGHT, -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << "from " << c.from << " key " << int(c.key));
        input.Reset();
        input.onLook = nullptr;
        // The point near the top right corner lies on no button, which gives the cases that start
        // without a hovered entry.
        input.MoveAt(0, c.from == CBGMMode::kNone ? Point{1270, 10} : Centre(c.from));
        input.HoldKeyAt(400, c.key, 40);
        input.HoldKeyAt(600, platform::DIK_SPACE, 40);
        EXPECT_EQ(Run(), 0);
        if (c.to < 0) {
            EXPECT_TRUE(input.warps.empty());
        } else {
            // Exactly one warp: a held key must move the cursor once and not on every frame. The
            // ASSERT also guards the index below.
            ASSERT_EQ(input.warps.size(), 1u);
            EXPECT_EQ(input.warps[0], Centre(c.to));
        }
    }
}

TEST_F(BGMModeTest, AMissingPictureEndsTheRoomWithItsMessageAndLeavesTheMusicAlone) {
    scope.files.Remove("GRP/bgmm000.abm");
    // Starting a piece again would give the channel a new serial even under the same name, so an
    // equal serial shows that the music was never interrupted.
    const uint32_t serial = g_SoundManager.Channel(SOUND_CH_BGM).playSerial;
    // No key or click is queued: the room must give up by itself before it waits for input.
    EXPECT_EQ(Run(), -1);
    ASSERT_EQ(scope.boxes.Boxes().size(), 1u);
    EXPECT_NE(scope.boxes.Boxes()[0].text.find("bgmm000.abm"), std::string::npos);
    EXPECT_EQ(g_SoundManager.Channel(SOUND_CH_BGM).playSerial, serial) << "the story's music plays on";
    EXPECT_NE(Playing().find("story"), std::string::npos);
    EXPECT_EQ(Pixel(640, 360), kStory);
}

TEST_F(BGMModeTest, ClosingTheWindowInTheRoomStillGivesTheStoryItsMusic) {
    ClickAt(400, CBGMMode::kFirstTrackButton + 3);
    // Posted at 700 ms, when track 4 has already taken the place of the story's music, so there is
    // something to give back.
    input.At(700, [&] { window.PostMessage(platform::WM_CLOSE, 0, 0); });
    // The result is -1 as with a failed opening, yet here the room had changed the music and must
    // still restore it.
    EXPECT_EQ(Run(), -1);
    EXPECT_NE(Playing().find("story"), std::string::npos) << Playing();
    room.m_bCloseRequested = 0;
}

}  // namespace
