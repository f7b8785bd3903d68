#pragma once
// The whole program on the demo game for the benchmarks: the game beside the benchmark's
// executable copied into a fresh temporary folder (with the dummy SDL drivers and the
// program's run-time and configuration folders inside it), started on the real back ends with
// a scripted input and the fake message box, and turned like its run loop turns.
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "app/AppBase.h"
#include "app/IxaBase.h"
#include "app/RealServices.h"
#include "graphics/VirtualScreen.h"
#include "platform/Input.h"
#include "platform/Services.h"
#include "support/FakeMessageBox.h"

namespace bench_demo {

inline std::filesystem::path CopyDemoGame(const std::string& name) {
    namespace fs = std::filesystem;
    ::setenv("SDL_VIDEODRIVER", "dummy", 0);
    ::setenv("SDL_AUDIODRIVER", "dummy", 0);
    std::error_code ec;
    fs::path src = fs::read_symlink("/proc/self/exe", ec).parent_path();
    fs::path dst = fs::temp_directory_path() / ("ixa-" + name + "-" + std::to_string(::getpid()));
    fs::remove_all(dst, ec);
    fs::create_directories(dst);
    for (const char* file : {"GRP.AOS", "SCR.AOS", "BGM.AOS", "SE.AOS", "setup.ini"}) fs::copy_file(src / file, dst / file, ec);
    ::setenv("XDG_RUNTIME_DIR", dst.c_str(), 1);
    ::setenv("XDG_CONFIG_HOME", (dst / "config").c_str(), 1);
    return dst;
}

// The real services with the benchmark's input and the fake message box; true once started.
inline bool Start(RealServices& real, testing_support::FakeMessageBox& boxes, platform::IInput& input) {
    platform::Services s = real.Get();
    s.messageBox = &boxes;
    s.input = &input;
    platform::SetServices(s);
    return g_App.Init() == 1;
}

// The player of a benchmark: one key or button held for a while of the steady clock, and the
// moment a hold is let go after TimeRelease. Each pump asks whether the window is active; that
// is where a screen's first frame is noticed: once `screenUp` holds and the probed pixel of the
// screen differs from `before`, `shownAt` is taken and the right button held (leave, or "no").
class BenchHand final : public platform::IInput {
public:
    BenchHand(platform::Point probe, std::function<bool()> screenUp) : m_probe(probe), m_screenUp(std::move(screenUp)) {}

    bool ReadKeyboard(platform::KeyboardState& state) override {
        state = {};
        if (key && std::chrono::steady_clock::now() < until) state[key] = 0x80;
        else if (key) NoteRelease();
        return true;
    }
    bool ReadMouse(platform::MouseState& state) override {
        state = {};
        if (button >= 0 && std::chrono::steady_clock::now() < until) state.buttons[static_cast<size_t>(button)] = 0x80;
        else if (button >= 0) NoteRelease();
        return true;
    }
    platform::Point GetCursorPos() override { return cursor; }
    void SetCursorPos(platform::Point p) override { cursor = p; }
    bool HasActiveWindow() override {
        if (!shown && g_pvsScreen && m_screenUp() && Probe() != before) {
            shown = true;
            shownAt = std::chrono::steady_clock::now();
            HoldButton(1, 60);
        }
        return true;
    }
    uint32_t Probe() const {
        uint32_t v;
        std::memcpy(&v, g_pvsScreen->pixels + (static_cast<size_t>(m_probe.y) * 1280 + m_probe.x) * 4, 4);
        return v;
    }
    void HoldKey(uint8_t k, int ms) { Hold(k, -1, ms); }
    void HoldButton(int b, int ms) { Hold(0, b, ms); }
    // The next hold's end is timed (releasedAt), and its screen looked for anew.
    void TimeRelease() {
        released = false;
        shown = false;
        before = Probe();
    }

    platform::Point cursor{640, 300};
    uint8_t key = 0;
    int button = -1;
    std::chrono::steady_clock::time_point until, releasedAt, shownAt;
    bool released = true, shown = false;
    uint32_t before = 0;

private:
    void Hold(uint8_t k, int b, int ms) {
        key = k;
        button = b;
        until = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    }
    void NoteRelease() {
        if (released) return;
        released = true;
        releasedAt = std::chrono::steady_clock::now();
    }
    platform::Point m_probe;
    std::function<bool()> m_screenUp;
};

inline void Turn(CIxaBase* ixa) {
    ixa->PumpMessage();
    ixa->ProcessInput();
    ixa->FrameTick();
}

// Turns until `reached` holds (true) or the program quits or a hundred thousand turns pass.
inline bool TurnUntil(CIxaBase* ixa, const std::function<bool()>& reached) {
    for (int i = 0; i < 100000 && !ixa->m_bQuit; ++i) {
        if (reached()) return true;
        Turn(ixa);
    }
    return false;
}

// The first, median and largest of the measured times.
inline void ReportTimes(benchmark::State& state, const std::vector<double>& ms) {
    if (ms.empty()) return;
    std::vector<double> sorted = ms;
    std::sort(sorted.begin(), sorted.end());
    state.counters["first_ms"] = ms.front();
    state.counters["median_ms"] = sorted[sorted.size() / 2];
    state.counters["max_ms"] = sorted.back();
}

// Ends the program and removes its game folder.
inline void Stop(CIxaBase* ixa, const std::filesystem::path& game) {
    ixa->Exit();
    g_App.Term();
    platform::SetServices({});
    std::error_code ec;
    std::filesystem::remove_all(game, ec);
}

}  // namespace bench_demo
