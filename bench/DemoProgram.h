#pragma once
// The whole program on the demo game for the benchmarks: the game beside the benchmark's
// executable copied into a fresh temporary folder (with the dummy SDL drivers and the
// program's run-time and configuration folders inside it), started on the real back ends with
// a scripted input and the fake message box, and turned like its run loop turns.
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "app/AppBase.h"
#include "app/IxaBase.h"
#include "app/RealServices.h"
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
