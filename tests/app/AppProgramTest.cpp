// The whole program on fake services: start-up order and its failures, the single-instance
// rule, the close question, the run loop's key dispatch and frame gate.
#include <gtest/gtest.h>
#include <malloc.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <string>

#include "AosWriter.h"
#include "HuffPack.h"
#include "ImageEncode.h"
#include "app/AppBase.h"
#include "app/AppMain.h"
#include "central/AppSeams.h"
#include "app/IxaBase.h"
#include "app/SaveFolderChoice.h"
#include "app/SingleInstance.h"
#include "archive/ArcGlobals.h"
#include "platform/Input.h"
#include "platform/KeyManager.h"
#include "platform/Window.h"
#include "platform/TerminationSignals.h"
#include "savedata/GlobalVarFile.h"
#include "story/script/ReadMarks.h"
#include "savedata/Settings.h"
#include "story/present/window/MsgPlate.h"
#include "story/present/window/MsgSeams.h"
#include "story/script/ScriptModes.h"
#include "story/script/ScriptState.h"
#include "story/script/ScriptTables.h"
#include "story/script/ScriptTick.h"
#include "story/script/WaitState.h"
#include "support/DisplayScope.h"
#include "sound/SoundGlobals.h"
#include "support/ManualAudioDevice.h"
#include "support/EngineStateScope.h"

namespace fs = std::filesystem;
using testing_support::Sj;

namespace {

std::string Crlf(std::string_view utf8) {
    std::string out;
    for (char c : Sj(utf8)) {
        if (c == '\n') out += '\r';
        out += c;
    }
    return out;
}

// What the frame loop asked of the story screen, in order.
class RecordingStory final : public IStoryScreenHandlers {
public:
    explicit RecordingStory(testing_support::FakeInput& in) : m_in(in) {}
    void OnLButtonDown() override { calls += "down,"; }
    void OnLButtonClick(int from) override { calls += "click" + std::to_string(from) + ","; }
    void OnRButtonClick() override { calls += "rclick,"; }
    void OnNavigate(uint32_t bit) override { calls += "nav" + std::to_string(bit) + ","; }
    void ToggleSkip() override { calls += "skip,"; }
    bool AnyWindowShown() override { return windowShown; }
    // The first frame of a key wait lets every key go, so waits for a release end.
    void OnMouseMove() override { m_in.ReleaseAll(); }
    std::string calls;
    bool windowShown = true;

private:
    testing_support::FakeInput& m_in;
};

class RecordingModes final : public IModeRunners {
public:
    int RunSaveMode() override {
        calls += "save,";
        return 1;
    }
    int RunLoadMode() override {
        calls += "load,";
        return 1;
    }
    std::string calls;
};

// The name plate and the two cells every game brings.
std::vector<std::pair<std::string, std::vector<std::byte>>> StartupPictures() {
    std::vector<uint8_t> plate(304 * 96 * 4, 0x80), cell(32 * 32 * 4, 0xFF);
    return {{"namewnd1.abm", tools::EncodeAbm32(304, 96, plate)},
            {"msgcell1.bmp", tools::EncodeBmp24(32, 32, cell)},
            {"namecell1.bmp", tools::EncodeBmp24(32, 32, cell)}};
}

class AppProgramTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A lock folder of our own, so parallel test programs never meet.
        runtime = fs::temp_directory_path() /
                  ("ixa-app-" + std::to_string(::getpid()) + "-" +
                   ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(runtime);
        ::setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
        ::setenv("XDG_CONFIG_HOME", (runtime / "config").c_str(), 1);
        scope.display.desktop = {1920, 1080};
        scope.files.AddFile("setup.ini", std::string_view("[Reg]\r\nSubKey=IXA\r\n"));
        for (const auto& [name, bytes] : StartupPictures()) scope.files.AddFile("GRP/" + name, bytes);
        // A game of loose files: its sounds would be in these folders.
        scope.files.AddDirectory("bgm");
        scope.files.AddDirectory("se");
    }
    void TearDown() override {
        g_App.Term();
        fs::remove_all(runtime);
    }
    void Script(std::string_view name, std::string_view utf8) {
        scope.files.AddFile("txt/" + std::string(name) + ".TXT", Crlf(utf8));
    }
    size_t BoxesWith(std::string_view caption) {
        size_t n = 0;
        for (const auto& b : scope.boxes.Boxes()) n += b.caption == caption;
        return n;
    }

    fs::path runtime;
    testing_support::DisplayScope scope;
    testing_support::EngineStateScope engine;
};

TEST_F(AppProgramTest, StartsRunsTheScriptAndExitsAfterTheQuestion) {
    Script("START", "::START\nglobal(%played,1)\nexit\nvar%z\n^wh(%z==0)\nwait(100)\n^endw\n::END\n");
    scope.boxes.QueueAnswer(platform::IDOK);
    EXPECT_EQ(RunProgram(), 0);
    auto boxes = scope.boxes.Boxes();
    for (const auto& b : boxes) std::printf("box %s: %s\n", b.caption.c_str(), b.text.c_str());
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].caption, "確認");
    EXPECT_EQ(boxes[0].text, "終了してもよろしいですか？");
    EXPECT_TRUE(scope.files.IsFile("save\\system.dat"));
    EXPECT_TRUE(scope.files.IsFile("save\\global.dat"));
    EXPECT_TRUE(scope.files.IsFile("save\\readal.dat"));
    EXPECT_FALSE(scope.display.open) << "the window is gone after shutdown";
    EXPECT_EQ(g_App.m_nState, APP_DESTROYED);
}

// A game installed where the player cannot write: the saves go to a folder of the player's own
// from the start, so the first save does not fail.
TEST_F(AppProgramTest, AReadOnlyGameFolderKeepsItsSavesInAFolderOfThePlayers) {
    Script("START", "::START\nglobal(%played,1)\nexit\nvar%z\n^wh(%z==0)\nwait(100)\n^endw\n::END\n");
    scope.files.SetReadOnly("");
    const char* old = std::getenv("XDG_DATA_HOME");
    const std::string saved = old ? old : "";
    ::setenv("XDG_DATA_HOME", "/data", 1);
    scope.boxes.QueueAnswer(platform::IDOK);
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(RunProgram(), 0);
    const std::string said = ::testing::internal::GetCapturedStderr();
    if (old) ::setenv("XDG_DATA_HOME", saved.c_str(), 1);
    else ::unsetenv("XDG_DATA_HOME");
    EXPECT_EQ(BoxesWith("確認"), 1u);
    EXPECT_EQ(scope.boxes.Count(), 1u) << "no save fails";
    const std::string user = "data/ixa/" + UserSaveFolder("/data", "/game").filename().string();
    EXPECT_NE(said.find("/" + user), std::string::npos) << said;
    for (const char* f : {"/system.dat", "/global.dat", "/readal.dat"}) EXPECT_TRUE(scope.files.IsFile(user + f)) << f;
}

TEST_F(AppProgramTest, NoAtTheQuestionKeepsTheStoryRunning) {
    Script("START", "::START\nexit\nvar%z\n^wh(%z==0)\nwait(100)\n^endw\n::END\n");
    ASSERT_EQ(g_App.Init(), 1);
    scope.boxes.QueueAnswer(platform::IDCANCEL);
    CIxaBase* ixa = g_App.Ixa();
    for (int i = 0; i < 40; ++i) {
        ixa->PumpMessage();
        ixa->ProcessInput();
        ixa->FrameTick();
    }
    EXPECT_EQ(BoxesWith("確認"), 1u);
    EXPECT_EQ(ixa->m_bQuit, 0);
    EXPECT_TRUE(scope.display.open);
    // The close box now, answered yes: the loop ends.
    scope.boxes.QueueAnswer(platform::IDOK);
    g_App.Window()->PostMessage(platform::WM_CLOSE);
    ixa->PumpMessage();
    EXPECT_EQ(ixa->m_bQuit, 1);
    EXPECT_EQ(g_App.m_nState, APP_DESTROYED);
}

// The version box names the game by the title its script gave ("title"), as the caption does;
// before any title it is the program's own.
TEST_F(AppProgramTest, TheVersionBoxNamesTheTitleTheScriptGave) {
    Script("START", "::START\nwait(100)\ntitle(\"ほしひろい\")\nvar%z\n^wh(%z==0)\nwait(100)\n^endw\n::END\n");
    ASSERT_EQ(g_App.Init(), 1);
    CIxaBase* ixa = g_App.Ixa();
    auto versionBox = [&] {
        const size_t before = scope.boxes.Count();
        scope.boxes.QueueAnswer(platform::IDOK);
        g_App.Window()->PostMessage(platform::WM_COMMAND, 111);
        ixa->PumpMessage();
        EXPECT_EQ(scope.boxes.Count(), before + 1);
        return scope.boxes.Boxes().back();
    };
    const auto first = versionBox();
    EXPECT_EQ(first.caption, "バージョン情報");
    EXPECT_EQ(first.text, "ノクタリア\nVer.1.00");
    for (int i = 0; i < 40 && std::string(g_szTitle) != Sj("ほしひろい"); ++i) {
        ixa->PumpMessage();
        ixa->ProcessInput();
        ixa->FrameTick();
        scope.clock.Advance(20);
    }
    EXPECT_EQ(versionBox().text, "ほしひろい\nVer.1.00");
}

// A desktop logout, Ctrl+C or a closed terminal: the game ends in order, saving what it keeps,
// and asks nothing.
TEST_F(AppProgramTest, TerminationSignalsEndTheGameInOrderWithoutAQuestion) {
    Script("START", "::START\nvar%z\n^wh(%z==0)\nwait(100)\n^endw\n::END\n");
    platform::InstallTerminationSignals();
    for (int sig : {SIGTERM, SIGINT, SIGHUP}) {
        SCOPED_TRACE(sig);
        ASSERT_EQ(g_App.Init(), 1);
        CIxaBase* ixa = g_App.Ixa();
        for (int i = 0; i < 10; ++i) {
            ixa->PumpMessage();
            ixa->FrameTick();
        }
        ::raise(sig);
        for (int i = 0; i < 10 && !ixa->m_bQuit; ++i) ixa->PumpMessage();
        EXPECT_EQ(ixa->m_bQuit, 1);
        EXPECT_EQ(g_App.m_nState, APP_DESTROYED);
        ixa->Exit();
        g_App.Term();
        EXPECT_EQ(scope.boxes.Count(), 0u);
        EXPECT_TRUE(scope.files.IsFile("save\\system.dat"));
        EXPECT_TRUE(scope.files.IsFile("save\\global.dat"));
        EXPECT_TRUE(scope.files.IsFile("save\\readal.dat"));
        scope.files.Remove("save\\system.dat");
    }
}

// A child the game started and left behind holds no copy of the lock.
TEST_F(AppProgramTest, TheSingleInstanceLockIsNotInheritedByChildren) {
    CSingleInstance first;
    ASSERT_TRUE(first.Acquire(kSingleInstanceName));
    // A forked child that goes on (as SDL's message box does) and an executed one.
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ::sleep(5);
        ::_exit(0);
    }
    const pid_t executed = ::fork();
    ASSERT_GE(executed, 0);
    if (executed == 0) {
        ::execl("/bin/sleep", "sleep", "5", static_cast<char*>(nullptr));
        ::_exit(127);
    }
    ::usleep(100000);
    first.Release();
    CSingleInstance next;
    EXPECT_TRUE(next.Acquire(kSingleInstanceName)) << "the next start gets the lock while the child lives";
    for (pid_t p : {child, executed}) {
        ::kill(p, SIGKILL);
        ::waitpid(p, nullptr, 0);
    }
}

// A game folder the game cannot begin in: one message says why, and the program ends instead
// of leaving a window with nothing in it.
TEST_F(AppProgramTest, AFolderWithoutItsStartScriptEndsAfterOneMessage) {
    struct Case {
        const char* label;
        std::string_view scriptArchive;  // empty: none
        bool scriptFolder;               // a folder of loose scripts, without START
        const char* message;
    } cases[] = {
        {"no scripts", {}, false, "「 SCR.AOS 」アーカイブファイルが見つかりません。"},
        {"damaged script archive", "not an archive at all, just some bytes of text here", false,
         "「 SCR.AOS 」アーカイブファイルが壊れています。"},
        {"loose scripts without START", {}, true, "「 START 」スクリプトファイルは存在しません。"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        scope.boxes.Clear();
        scope.files.Remove("SCR.AOS");
        if (!c.scriptArchive.empty()) scope.files.AddFile("SCR.AOS", c.scriptArchive);
        if (c.scriptFolder) Script("TITLE", "::START\n::END\n");
        EXPECT_EQ(RunProgram(), 0);
        auto boxes = scope.boxes.Boxes();
        ASSERT_EQ(boxes.size(), 1u) << ::testing::PrintToString(boxes.size() ? boxes[0].text : "");
        EXPECT_EQ(boxes[0].text, c.message);
        EXPECT_FALSE(scope.display.open) << "the program has ended";
        g_App.Term();
    }
}

// A start-up that stopped half-way (the game's scripts missing) releases what it had made, the
// data it loaded included, and writes nothing back.
TEST_F(AppProgramTest, AStartUpThatStopsHalfWayReleasesWhatItMadeAndSavesNothing) {
    GlobalVarRecord seen;
    seen.name = "seen";
    seen.intValue = 1;
    scope.files.AddDirectory("save");
    const auto globals = EncodeGlobalVars(std::span(&seen, 1));
    scope.files.AddFile("save/global.dat", globals);
    scope.files.AddFile("save/readal.dat", std::string_view());
    EXPECT_EQ(g_App.Init(), 0);
    EXPECT_NE(g_pGlobals.Find("seen"), nullptr) << "start-up had loaded the globals";
    g_App.Term();
    EXPECT_EQ(g_pGlobals.Find("seen"), nullptr) << "and shutdown released them";
    EXPECT_EQ(scope.boxes.Count(), 1u);
    EXPECT_EQ(scope.files.Get("save/global.dat"), globals);
    EXPECT_EQ(scope.files.Get("save/readal.dat")->size(), 0u) << "nothing was written back";
}

TEST_F(AppProgramTest, ASecondCopyEndsSilently) {
    CSingleInstance first;
    ASSERT_TRUE(first.Acquire(kSingleInstanceName));
    EXPECT_EQ(g_App.Init(), 0);
    EXPECT_EQ(scope.boxes.Count(), 0u);
    EXPECT_FALSE(scope.display.open);
}

TEST_F(AppProgramTest, AFailedCreationEndsStartUpAndShutdownStillRuns) {
    // No input device: the key manager fails after the window exists.
    platform::Services s = platform::GetServices();
    s.input = nullptr;
    platform::SetServices(s);
    EXPECT_EQ(g_App.Init(), 0);
    bool keyManagerMessage = false;
    for (const auto& b : scope.boxes.Boxes())
        keyManagerMessage |= b.caption == "IXA" && b.text == "キーマネージャークラスの初期化に失敗しました。";
    EXPECT_TRUE(keyManagerMessage);
    g_App.Term();
    EXPECT_FALSE(scope.display.open);
    EXPECT_EQ(g_App.Window(), nullptr);
    // And with no display at all the window itself fails.
    s.display = nullptr;
    s.input = &scope.input;
    platform::SetServices(s);
    scope.boxes.Clear();
    EXPECT_EQ(g_App.Init(), 0);
    ASSERT_EQ(scope.boxes.Count(), 1u);
    EXPECT_EQ(scope.boxes.Boxes()[0].text, "ウィンドウの作成に失敗しました。");
}

// The global variables read from global.dat at start-up are still there once the script runs:
// the script side of the start-up empties only what belongs to the script file.
TEST_F(AppProgramTest, StartUpKeepsTheGlobalVariablesItLoaded) {
    Script("START", "::START\nvar%z\n^wh(%z==0)\nwait(100)\n^endw\n::END\n");
    GlobalVarRecord seen;
    seen.name = "seen";
    seen.intValue = 1;
    scope.files.AddDirectory("save");
    scope.files.AddFile("save/global.dat", EncodeGlobalVars(std::span(&seen, 1)));
    ASSERT_EQ(g_App.Init(), 1);
    const ScriptNode* node = g_pGlobals.Find("seen");
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(node->GetInt(), 1);
}

TEST_F(AppProgramTest, AWindowedSettingOnA1280DesktopStartsScaled) {
    Script("START", "::START\nvar%z\n^wh(%z==0)\nwait(100)\n^endw\n::END\n");
    scope.display.desktop = {1280, 720};
    ASSERT_EQ(g_App.Init(), 1);
    EXPECT_EQ(g_nScreenMode, 1);
    g_App.Term();
    ResetSettings();
    scope.files.Remove("save/system.dat");  // shutdown stored the scaled mode; start windowed again
    scope.display.desktop = {1920, 1080};
    ASSERT_EQ(g_App.Init(), 1);
    EXPECT_EQ(g_nScreenMode, 0);
    EXPECT_TRUE(g_App.Window()->HasMenu());
}

TEST_F(AppProgramTest, AnEightBitDesktopStopsStartUp) {
    scope.display.bpp = 8;
    EXPECT_EQ(g_App.Init(), 0);
    ASSERT_EQ(scope.boxes.Count(), 1u);
    EXPECT_EQ(scope.boxes.Boxes()[0].caption, "中止");
}

struct DispatchCase {
    const char* name;
    uint8_t key;       // keyboard key held, or 0
    int button;        // mouse button held, or -1
    int textMode;
    uint32_t wait;
    bool windowShown;
    const char* story;  // story-screen calls
    const char* modes;  // mode-runner calls
};

const DispatchCase kDispatch[] = {
    {"decide in text mode 1", platform::DIK_RETURN, -1, 1, PND_NONE, true, "down,click1,", ""},
    {"decide in text mode 0", platform::DIK_RETURN, -1, 0, PND_NONE, true, "", ""},
    {"decide in text mode 3", platform::DIK_RETURN, -1, 3, PND_NONE, true, "", ""},
    {"left button", 0, 0, 2, PND_NONE, true, "down,click1,", ""},
    {"cancel", platform::DIK_SPACE, -1, 1, PND_NONE, true, "rclick,", ""},
    {"up", platform::DIK_UP, -1, 1, PND_NONE, true, "nav4,", ""},
    {"page down", platform::DIK_NEXT, -1, 1, PND_NONE, true, "nav512,", ""},
    {"end", platform::DIK_END, -1, 1, PND_NONE, true, "nav2048,", ""},
    {"Z in a click wait", platform::DIK_Z, -1, 1, PND_PPROMPT, true, "", "save,"},
    {"Z with every window hidden", platform::DIK_Z, -1, 1, PND_PPROMPT, false, "", ""},
    {"Z in a button wait", platform::DIK_Z, -1, 1, PND_BUTTON, true, "", ""},
    {"X in a page wait", platform::DIK_X, -1, 1, PND_FPROMPT, true, "", "load,"},
    {"V in choices", platform::DIK_V, -1, 1, PND_SLCT, true, "skip,", ""},
    {"V outside a wait", platform::DIK_V, -1, 1, PND_NONE, true, "", ""},
    {"Shift stops the dispatch", platform::DIK_LSHIFT, -1, 1, PND_PPROMPT, true, "", ""},
};

TEST_F(AppProgramTest, KeyDispatchOfTheStoryScreen) {
    Script("START", "::START\nvar%z\n^wh(%z==0)\nwait(100)\n^endw\n::END\n");
    ASSERT_EQ(g_App.Init(), 1);
    RecordingStory story(scope.input);
    RecordingModes modes;
    SetAppSeams({&story, &modes});
    CIxaBase* ixa = g_App.Ixa();
    for (const auto& c : kDispatch) {
        story.calls.clear();
        modes.calls.clear();
        story.windowShown = c.windowShown;
        g_nTextMode = c.textMode;
        g_WaitState = c.wait;
        scope.input.ReleaseAll();
        if (c.key) scope.input.Press(c.key);
        if (c.button >= 0) scope.input.PressButton(c.button);
        ixa->ProcessInput();
        EXPECT_EQ(story.calls, c.story) << c.name;
        EXPECT_EQ(modes.calls, c.modes) << c.name;
    }
    g_WaitState = PND_NONE;
}

TEST_F(AppProgramTest, CtrlSkipReturnsToNormalOnRelease) {
    Script("START", "::START\nvar%z\n^wh(%z==0)\nwait(100)\n^endw\n::END\n");
    ASSERT_EQ(g_App.Init(), 1);
    RecordingStory story(scope.input);
    SetAppSeams({&story, nullptr});
    g_nSkipState = SKIP_CTRL;
    scope.input.Press(platform::DIK_LCONTROL);
    g_App.Ixa()->ProcessInput();
    EXPECT_EQ(story.calls, "nav128,");
    EXPECT_EQ(g_nSkipState, SKIP_NORMAL);
}

// Skipping with "skip read text only" stops at text not read before: the message windows ask the
// read marks of the running game.
TEST_F(AppProgramTest, TheMessageWindowsSeeWhetherTheCurrentLineWasRead) {
    Script("START", "::START\nvar%z\n^wh(%z==0)\nwait(100)\n^endw\n::END\n");
    ASSERT_EQ(g_App.Init(), 1);
    EXPECT_TRUE(MsgLineSeam().CurrentLineUnread()) << "a first play";
    ASSERT_NE(g_ScriptRoot.m_pReadMark, nullptr);
    g_ScriptRoot.m_pReadMark->SetInt(g_ScriptRoot.m_nLine + 5);
    EXPECT_FALSE(MsgLineSeam().CurrentLineUnread()) << "read further before";
}

// The sound's channels are made on their own thread during start-up; a device that does not
// open is reported once and the game runs on silent.
TEST_F(AppProgramTest, ADeviceThatDoesNotOpenAtStartUpIsReportedOnceAndTheGameRunsSilent) {
    Script("START", "::START\nvar%z\n^wh(%z==0)\nwait(100)\n^endw\n::END\n");
    testing_support::ManualAudioDevice device;
    device.FailOpen(true);
    platform::Services s = platform::GetServices();
    s.audio = &device;
    platform::SetServices(s);
    ASSERT_EQ(g_App.Init(), 1);
    EXPECT_EQ(g_bSoundReady, 0);
    for (int i = 0; i < 20; ++i) g_App.Ixa()->PumpMessage();
    ASSERT_EQ(BoxesWith("警告"), 1u);
    EXPECT_EQ(scope.boxes.Boxes()[0].text, "DirectSoundが使用できません。");
    g_App.Term();
    s.audio = nullptr;
    platform::SetServices(s);
}

TEST_F(AppProgramTest, FramesRunOnEverySecondTurn) {
    Script("START", "::START\nvar%z\n^wh(%z==0)\nwait(100)\n^endw\n::END\n");
    ASSERT_EQ(g_App.Init(), 1);
    static int frames = 0;
    frames = 0;
    g_pfnFrameTick = [] { ++frames; };
    CIxaBase* ixa = g_App.Ixa();
    for (int i = 0; i < 10; ++i) ixa->FrameTick();
    EXPECT_EQ(frames, 5);
}

// While the story only waits for the player the loop rests until the next display update;
// whatever keeps time (a timed wait, typing, auto mode, skipping) keeps the pump's own pacing.
TEST_F(AppProgramTest, TheLoopRestsOnlyWhileTheStoryWaitsForThePlayer) {
    Script("START", "::START\nvar%z\n^wh(%z==0)\nwait(100)\n^endw\n::END\n");
    ASSERT_EQ(g_App.Init(), 1);
    CIxaBase* ixa = g_App.Ixa();
    auto restAfterRedraw = [&](uint32_t sinceRedraw) {
        ixa->m_dwLastRedraw = scope.clock.NowMs() - sinceRedraw;
        const uint32_t before = scope.clock.NowMs();
        ixa->IdleWait();
        return scope.clock.NowMs() - before;
    };
    const struct {
        uint32_t wait;
        int skip;
        uint32_t sinceRedraw;
        uint32_t rest;
    } cases[] = {
        {PND_PPROMPT, SKIP_NORMAL, 0, 15},  {PND_FPROMPT, SKIP_NORMAL, 25, 8}, {PND_SLCT, SKIP_NORMAL, 32, 1},
        {PND_BUTTON, SKIP_NORMAL, 40, 0},   {PND_WAIT, SKIP_NORMAL, 0, 0},     {PND_NONE, SKIP_NORMAL, 0, 0},
        {PND_EFFECT, SKIP_NORMAL, 0, 0},    {PND_PPROMPT, SKIP_CTRL, 0, 0},
    };
    for (const auto& c : cases) {
        g_WaitState = c.wait;
        g_nSkipState = c.skip;
        EXPECT_EQ(restAfterRedraw(c.sinceRedraw), c.rest) << "wait " << c.wait << " skip " << c.skip;
    }
    // A turn that took a message is followed at once: a moving pointer sends many.
    g_WaitState = PND_PPROMPT;
    g_nSkipState = SKIP_NORMAL;
    ASSERT_NE(ixa->m_hWnd, nullptr);
    while (ixa->m_hWnd->PendingMessages() > 0) ixa->PumpMessage();
    ixa->m_hWnd->PostMessage(platform::WM_MOUSEMOVE);
    ixa->PumpMessage();
    EXPECT_EQ(restAfterRedraw(0), 0u);
    ixa->PumpMessage();
    EXPECT_EQ(restAfterRedraw(0), 15u);
    g_WaitState = PND_NONE;
    g_nSkipState = SKIP_NORMAL;
}

// Bytes the allocator has handed out: small blocks and the large ones mapped on their own.
size_t HeapInUse() {
    const struct mallinfo2 m = mallinfo2();
    return m.uordblks + m.hblkhd;
}

TEST_F(AppProgramTest, StartUpAndShutdownReleaseWhatStartUpMade) {
    // The whole program started, run for some frames and stopped again and again in one
    // process: from the second cycle on, the heap in use stays where it was.
    Script("START", "::START\nvar%z\n^wh(%z==0)\nwait(100)\n^endw\n::END\n");
    auto cycle = [&] {
        ASSERT_EQ(g_App.Init(), 1);
        MsgLoadStartupImages();
        CIxaBase* ixa = g_App.Ixa();
        for (int i = 0; i < 20; ++i) {
            scope.clock.Advance(16);
            ixa->PumpMessage();
            ixa->ProcessInput();
            ixa->FrameTick();
        }
        g_App.Term();
        ResetAppSeams();
        ResetSettings();
        scope.clock.Sleeps().clear();
    };
    cycle();
    const size_t first = HeapInUse();
    for (int i = 0; i < 3; ++i) cycle();
    const size_t last = HeapInUse();
    std::printf("heap in use after the first cycle %zu, after the fourth %zu\n", first, last);
    EXPECT_LT(last, first + (1u << 20));
}

TEST(WebAddress, OnlyPlainHttpAddressesOpen) {
    const struct {
        const char* url;
        bool ok;
    } cases[] = {
        {"https://example.org/", true}, {"http://example.org/a?b=1", true}, {"file:///etc/passwd", false},
        {"https://", false},            {"-https://x", false},            {"https://x y", false},
        {"https://x\";rm", false},      {"javascript:alert(1)", false},   {"", false},
    };
    for (const auto& c : cases) EXPECT_EQ(IsOpenableWebAddress(c.url), c.ok) << c.url;
}

// The children of this process that have ended and were not reaped.
std::vector<std::string> FinishedChildren() {
    std::vector<std::string> zombies;
    std::error_code ec;
    for (const auto& task : fs::directory_iterator("/proc/self/task", ec)) {
        std::ifstream children(task.path() / "children");
        std::string pid;
        while (children >> pid) {
            std::ifstream stat("/proc/" + pid + "/stat");
            std::string line;
            std::getline(stat, line);
            const size_t close = line.rfind(')');
            if (close != std::string::npos && close + 2 < line.size() && line[close + 2] == 'Z') zombies.push_back(pid);
        }
    }
    return zombies;
}

// Each address opened starts the desktop's opener, which is reaped once it has handed the
// address on: none is left behind until the program ends.
TEST(WebAddress, TheOpenerIsReapedOnceItEnds) {
    const fs::path bin = fs::temp_directory_path() / ("ixa-opener-" + std::to_string(::getpid()));
    fs::create_directories(bin);
    {
        std::ofstream opener(bin / "xdg-open");
        opener << "#!/bin/sh\necho \"$1\" >> \"$(dirname \"$0\")/opened\"\n";
    }
    fs::permissions(bin / "xdg-open", fs::perms::owner_all);
    const char* path = std::getenv("PATH");
    const std::string saved = path ? path : "";
    ::setenv("PATH", (bin.string() + ":" + saved).c_str(), 1);
    CIxaBase ixa;
    for (int i = 0; i < 3; ++i) EXPECT_TRUE(ixa.OpenAddress("https://example.org/" + std::to_string(i)));
    ::setenv("PATH", saved.c_str(), 1);
    size_t opened = 0;
    for (int i = 0; i < 200 && opened < 3; ++i) {
        ::usleep(10000);
        std::ifstream in(bin / "opened");
        std::string line;
        opened = 0;
        while (std::getline(in, line)) ++opened;
    }
    EXPECT_EQ(opened, 3u) << "each address reached the opener";
    std::vector<std::string> left;
    for (int i = 0; i < 200; ++i) {
        left = FinishedChildren();
        if (left.empty()) break;
        ::usleep(10000);
    }
    EXPECT_TRUE(left.empty()) << left.size() << " finished openers were left behind";
    fs::remove_all(bin);
}

}  // namespace


#include "platform/posix/PosixFileSystem.h"
#include "story/script/GlobalVars.h"
#include "platform/sdl/SdlAudioDevice.h"
#include "platform/sdl/SdlDisplay.h"
#include "platform/sdl/SdlInput.h"

namespace {

// The real back ends on SDL's dummy drivers, a real game folder, a scripted message box.
TEST_F(AppProgramTest, RunsOnTheSdlBackEndsAndWritesItsFiles) {
    fs::path game = runtime / "game";
    fs::create_directories(game / "txt");
    std::ofstream(game / "txt" / "START.TXT", std::ios::binary)
        << Crlf("::START\nvar%a\n%a=41\n%a+=1\nglobal(%answer,%a)\nexit\nvar%z\n^wh(%z==0)\nwait(100)\n^endw\n::END\n");
    std::ofstream(game / "setup.ini", std::ios::binary) << "[Reg]\r\nSubKey=IXA\r\n";
    fs::create_directories(game / "GRP");
    fs::create_directories(game / "bgm");
    fs::create_directories(game / "se");
    for (const auto& [name, bytes] : StartupPictures())
        std::ofstream(game / "GRP" / name, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    platform::PosixFileSystem files(game);
    platform::SdlDisplay display;
    platform::SdlInput input(display);
    platform::SdlAudioDevice audio;
    platform::Services s = platform::GetServices();
    s.fileSystem = &files;
    s.display = &display;
    s.input = &input;
    s.audio = &audio;
    platform::SetServices(s);
    scope.boxes.QueueAnswer(platform::IDOK);
    EXPECT_EQ(RunProgram(), 0);
    for (const auto& b : scope.boxes.Boxes()) std::printf("box %s: %s\n", b.caption.c_str(), b.text.c_str());
    ASSERT_EQ(scope.boxes.Count(), 1u);
    EXPECT_EQ(scope.boxes.Boxes()[0].caption, "確認");
    EXPECT_TRUE(fs::is_regular_file(game / "save" / "system.dat"));
    EXPECT_EQ(fs::file_size(game / "save" / "system.dat"), 1292u);
    // The global the script set is in global.dat.
    ResetScriptEngineState();
    LoadGlobalVars();
    const ScriptNode* answer = g_pGlobals.Find("answer");
    ASSERT_NE(answer, nullptr);
    EXPECT_EQ(answer->m_cType, '%');
    EXPECT_EQ(answer->GetInt(), 42);
    ResetScriptEngineState();
    EXPECT_FALSE(display.IsWindowOpen());
}

// A game folder of archives, each of which may be missing or damaged. The archives the game
// needs are checked at start: a missing or damaged one is said once, by name; without its
// pictures or scripts the game ends after the message, without its music or sounds it plays
// on silently instead of saying so at every sound.
class GameArchivesTest : public AppProgramTest {
protected:
    static std::vector<std::byte> Bytes(std::string_view s) {
        auto p = reinterpret_cast<const std::byte*>(s.data());
        return {p, p + s.size()};
    }
    static std::vector<std::byte> Archive(std::vector<tools::AosEntry> entries) {
        std::vector<std::byte> out;
        std::string error;
        EXPECT_TRUE(tools::BuildAos("test", entries, &out, &error)) << error;
        return out;
    }
    void SetUp() override {
        AppProgramTest::SetUp();
        for (const char* folder : {"GRP", "bgm", "se"}) RemoveFolder(folder);
        std::vector<tools::AosEntry> pictures;
        for (const auto& [name, bytes] : StartupPictures()) pictures.push_back({name, bytes});
        // The story plays music and an effect, which the archives hold, and waits.
        const std::string start = Crlf(
            "::START\nbgmon(\"m01\",0)\nseon(\"s01\",0,0)\nvar%z\n^wh(%z==0)\nwait(100)\n^endw\n::END\n");
        archives = {{"GRP.AOS", Archive(pictures)},
                    {"SCR.AOS", Archive({{"START.SCR", tools::HuffPack(Bytes(start))}})},
                    {"BGM.AOS", Archive({{"m01.ogg", Bytes(std::string(600, 'm'))}})},
                    {"SE.AOS", Archive({{"s01.ogg", Bytes(std::string(600, 's'))}})}};
    }
    void RemoveFolder(const std::string& folder) {
        for (const std::string& name : scope.files.List(folder)) scope.files.Remove(folder + "/" + name);
        scope.files.Remove(folder);
    }
    void Install() {
        for (const auto& [name, bytes] : archives) scope.files.AddFile(name, bytes);
    }
    // Starts the game and runs a few turns of the story; false when the start-up ended it.
    bool StartAndPlay() {
        if (g_App.Init() != 1) return false;
        for (int i = 0; i < 20; ++i) {
            g_App.Ixa()->PumpMessage();
            g_App.Ixa()->FrameTick();
        }
        return true;
    }
    std::map<std::string, std::vector<std::byte>> archives;
};

TEST_F(GameArchivesTest, EveryArchiveInPlaceStartsWithoutAWord) {
    Install();
    ASSERT_TRUE(StartAndPlay());
    EXPECT_EQ(scope.boxes.Count(), 0u) << (scope.boxes.Count() ? scope.boxes.Boxes()[0].text : "");
    EXPECT_EQ(g_pArcBgm, &g_App.Ixa()->m_ArcBgm);
    EXPECT_EQ(g_pArcSe, &g_App.Ixa()->m_ArcSe);
}

TEST_F(GameArchivesTest, AMissingOrDamagedArchiveIsNamedOnce) {
    struct Damage {
        const char* label;
        std::function<void(std::vector<std::byte>&)> apply;  // empty: the file is removed
    } damages[] = {
        {"missing", nullptr},
        {"not an archive", [](std::vector<std::byte>& b) { b = Bytes("not an archive at all, just some bytes"); }},
        {"cut in half", [](std::vector<std::byte>& b) { b.resize(b.size() / 2 + 150); }},
        {"empty", [](std::vector<std::byte>& b) { b.clear(); }},
    };
    struct Which {
        const char* file;
        bool required;
        const char* playsOnWithout;
    } which[] = {
        {"GRP.AOS", true, ""},
        {"SCR.AOS", true, ""},
        {"BGM.AOS", false, "音楽は鳴りません。"},
        {"SE.AOS", false, "効果音と環境音は鳴りません。"},
    };
    for (const Which& w : which) {
        for (const Damage& d : damages) {
            SCOPED_TRACE(std::string(w.file) + " " + d.label);
            scope.boxes.Clear();
            Install();
            if (d.apply) {
                std::vector<std::byte> bytes = archives[w.file];
                d.apply(bytes);
                scope.files.AddFile(w.file, bytes);
            } else {
                scope.files.Remove(w.file);
            }
            const bool plays = StartAndPlay();
            const auto boxes = scope.boxes.Boxes();
            ASSERT_EQ(boxes.size(), 1u) << "one message, whatever is played; the first: "
                                        << (boxes.empty() ? "" : boxes[0].text) << " / "
                                        << (boxes.size() > 1 ? boxes[1].text : "");
            std::string text = std::string("「 ") + w.file + (d.apply ? " 」アーカイブファイルが壊れています。" : " 」アーカイブファイルが見つかりません。");
            if (!w.required) text += std::string("\n") + w.playsOnWithout;
            EXPECT_EQ(boxes[0].text, text);
            EXPECT_EQ(boxes[0].caption, "IXA");
            EXPECT_EQ(plays, !w.required) << "the game plays on only without its sounds";
            g_App.Term();
            EXPECT_FALSE(scope.display.open);
        }
    }
}

// A game of loose files (folders in place of the archives) plays as it always did; the voices
// are optional either way.
TEST_F(GameArchivesTest, LooseFoldersStandInForTheirArchivesAndVoicesAreOptional) {
    Install();
    for (const char* file : {"GRP.AOS", "BGM.AOS", "SE.AOS"}) scope.files.Remove(file);
    for (const auto& [name, bytes] : StartupPictures()) scope.files.AddFile("GRP/" + name, bytes);
    scope.files.AddFile("bgm/m01.ogg", Bytes(std::string(600, 'm')));
    scope.files.AddFile("se/s01.ogg", Bytes(std::string(600, 's')));
    ASSERT_TRUE(StartAndPlay());
    EXPECT_EQ(scope.boxes.Count(), 0u) << (scope.boxes.Count() ? scope.boxes.Boxes()[0].text : "");
    EXPECT_FALSE(scope.files.IsFile("CV.AOS"));
}

// A script that cannot be loaded during play (its file or its label gone) is said once and
// ends the game in order, as a missing START does at start-up: no dead window is left.
TEST_F(GameArchivesTest, AScriptThatCannotBeLoadedDuringPlayEndsTheGameInOrder) {
    struct Case {
        const char* label;
        const char* jump;
        const char* message;
    } cases[] = {
        {"missing file", "^go(NOSUCH)", "「 NOSUCH 」スクリプトファイルは存在しません。"},
        {"missing label", "^go(OTHER.nolabel)", "「 nolabel 」ラベルは存在しません。\n「 OTHER 」ファイルを無効化します。"},
    };
    Install();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        scope.boxes.Clear();
        scope.files.Remove("save/system.dat");
        Script("OTHER", "::START\nwait(100)\n::END\n");
        Script("START", std::string("::START\nwait(50)\n") + c.jump + "\nvar%z\n^wh(%z==0)\nwait(100)\n^endw\n::END\n");
        ASSERT_EQ(g_App.Init(), 1);
        CIxaBase* ixa = g_App.Ixa();
        for (int i = 0; i < 200 && !ixa->m_bQuit; ++i) {
            scope.clock.Advance(20);
            ixa->PumpMessage();
            ixa->FrameTick();
        }
        EXPECT_EQ(ixa->m_bQuit, 1) << "the game ends";
        const auto boxes = scope.boxes.Boxes();
        ASSERT_EQ(boxes.size(), 1u) << "no debug box follows: " << (boxes.size() > 1 ? boxes[1].text : "");
        EXPECT_EQ(boxes[0].text, c.message);
        ixa->Exit();
        EXPECT_TRUE(scope.files.IsFile("save\\system.dat")) << "the settings are saved on the way out";
        g_App.Term();
    }
}

}  // namespace
