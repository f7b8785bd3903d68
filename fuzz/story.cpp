// The input is START.TXT of the demo game: the whole program starts headless on fake services
// (display, clock, fonts, message boxes, the demo's archives in memory), runs a bounded number
// of frames while a player clicks and presses Enter now and then at a few places, and shuts
// down. Save files written by one input are gone before the next.
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "app/AppBase.h"
#include "central/AppSeams.h"
#include "app/IxaBase.h"
#include "platform/Input.h"
#include "platform/Msg.h"
#include "platform/Window.h"
#include "savedata/Settings.h"
#include "story/present/window/MsgPlate.h"
#include "support/DisplayScope.h"
#include "support/FakeFontEngine.h"
#include "support/PlayerInput.h"

namespace {

constexpr int kTurns = 120;
constexpr uint32_t kTurnMs = 16;

std::string ReadNative(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// The player's hand on turn t: every seventh turn a press of 40 ms, by Enter every third time;
// the cursor moves between the menu, the text window and the system buttons.
void Turn(testing_support::PlayerInput& hand, int t) {
    static const platform::Point kPlaces[] = {{640, 300}, {640, 360}, {300, 600}, {1100, 660}, {20, 20}};
    hand.SetCursorPos(kPlaces[(t / 7) % std::size(kPlaces)]);
    if (t % 7 != 0) return;
    if ((t / 7) % 3 == 2) hand.HoldKey(platform::DIK_RETURN, 40);
    else hand.HoldButton(0, 40);
}

// A script can raise a message box, or open a screen, on every line of a loop that never
// waits; a player facing box after box, or screen after screen, ends the session (as a
// termination signal does) rather than answer for ever.
constexpr int kAnswersBeforeGivingUp = 200;
int g_boxesThisInput = 0;
int g_cancelsThisInput = 0;
void GiveUpAfter(int& answers) {
    if (++answers != kAnswersBeforeGivingUp) return;
    if (CIxaBase* ixa = g_App.Ixa(); ixa && ixa->m_hWnd) ixa->m_hWnd->SendMessage(platform::WM_ENDSESSION, 1, 0);
}
void AnswerBox() { GiveUpAfter(g_boxesThisInput); }

// A screen that runs its own loop (the yes/no box, the logos) turns no frames of ours: when the
// clock has gone on half a second past the last turn, the player cancels it (the right button).
uint32_t g_lastTurnMs = 0;
void AnswerOwnLoops(testing_support::PlayerInput& hand, platform::IClock& clock) {
    const uint32_t now = clock.NowMs();
    if (platform::ElapsedMs(now, g_lastTurnMs) < 500 || hand.Holding()) return;
    hand.HoldButton(1, 40);
    g_lastTurnMs = now;
    GiveUpAfter(g_cancelsThisInput);
}

struct World {
    testing_support::DisplayScope scope;
    testing_support::FakeFontEngine fonts;
    testing_support::PlayerInput hand{scope.clock};
    World() {
        // The demo game assembled by this build lies beside the fuzz targets.
        const auto bin = std::filesystem::read_symlink("/proc/self/exe").parent_path();
        for (const char* name : {"GRP.AOS", "SCR.AOS", "BGM.AOS", "SE.AOS", "setup.ini"})
            scope.files.AddFile(name, ReadNative(bin / name));
        const auto home = std::filesystem::temp_directory_path() / ("ixa-fuzz-story-" + std::to_string(::getpid()));
        std::filesystem::create_directories(home);
        // The lock and settings of this process go with it (libFuzzer ends by exit()).
        static const std::filesystem::path removeAtExit = home;
        std::atexit([] {
            std::error_code ec;
            std::filesystem::remove_all(removeAtExit, ec);
        });
        ::setenv("XDG_RUNTIME_DIR", home.c_str(), 1);
        ::setenv("XDG_CONFIG_HOME", (home / "config").c_str(), 1);
        ::setenv("SDL_AUDIODRIVER", "dummy", 1);
        ::setenv("SDL_VIDEODRIVER", "dummy", 1);
        platform::Services s = platform::GetServices();
        s.fonts = &fonts;
        s.input = &hand;
        platform::SetServices(s);
        scope.display.desktop = {1920, 1080};
        hand.watcher = [this] { AnswerOwnLoops(hand, scope.clock); };
        scope.boxes.watcher = AnswerBox;
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static World& w = *new World;
    w.scope.files.AddFile("txt/START.TXT", std::string_view(reinterpret_cast<const char*>(data), size));
    ResetSettings();
    g_lastTurnMs = w.scope.clock.NowMs();
    g_boxesThisInput = g_cancelsThisInput = 0;
    if (g_App.Init() == 1) {
        MsgLoadStartupImages();
        for (int t = 0; t < kTurns; ++t) {
            CIxaBase* ixa = g_App.Ixa();
            if (!ixa || ixa->m_bQuit) break;
            Turn(w.hand, t);
            w.scope.clock.Advance(kTurnMs);
            g_lastTurnMs = w.scope.clock.NowMs();
            ixa->PumpMessage();
            if (ixa->m_bQuit) break;
            ixa->ProcessInput();
            if (ixa->m_bQuit) break;
            ixa->FrameTick();
        }
    }
    g_App.Term();
    ResetAppSeams();
    ResetSettings();
    w.hand.HoldButton(0, 0);  // nothing held into the next input
    // What the fakes record for tests is dropped, so a long run stays in its memory.
    w.scope.clock.Sleeps().clear();
    w.scope.boxes.Clear();
    auto& d = w.scope.display;
    d.placements.clear();
    d.shows.clear();
    d.presents.clear();
    d.uploads.clear();
    d.events.clear();
    w.fonts.created.clear();
    w.fonts.rendered.clear();
    for (const std::string& name : w.scope.files.List("save")) w.scope.files.Remove("save/" + name);
    return 0;
}
