// Start-up to the first frame handler call, and shutdown, on the demo game folder, with the
// real SDL back ends on the dummy drivers (the whole program but the window manager).
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>

#include "app/AppBase.h"
#include "app/IxaBase.h"
#include "app/RealServices.h"
#include "platform/Services.h"
#include "story/script/ScriptTick.h"
#include "support/FakeMessageBox.h"

namespace fs = std::filesystem;

namespace {

fs::path GameFolder() {
    // The demo game is assembled beside the programs of the build.
    std::error_code ec;
    fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    fs::path src = exe.parent_path();
    fs::path dst = fs::temp_directory_path() / ("ixa-startup-" + std::to_string(::getpid()));
    fs::remove_all(dst, ec);
    fs::create_directories(dst);
    for (const char* name : {"GRP.AOS", "SCR.AOS", "BGM.AOS", "SE.AOS", "setup.ini"})
        fs::copy_file(src / name, dst / name, ec);
    return dst;
}

void BM_StartUpAndShutdown(benchmark::State& state) {
    ::setenv("SDL_VIDEODRIVER", "dummy", 0);
    ::setenv("SDL_AUDIODRIVER", "dummy", 0);
    fs::path game = GameFolder();
    ::setenv("XDG_RUNTIME_DIR", game.c_str(), 1);
    double startMs = 0, stopMs = 0;
    for (auto _ : state) {
        using Clock = std::chrono::steady_clock;
        auto t0 = Clock::now();
        RealServices real(game);
        testing_support::FakeMessageBox boxes;
        platform::Services s = real.Get();
        s.messageBox = &boxes;
        platform::SetServices(s);
        if (g_App.Init() != 1) {
            state.SkipWithError("start-up failed");
            break;
        }
        // The first turn runs no frame; the second runs the first frame handler.
        CIxaBase* ixa = g_App.Ixa();
        while (g_pfnFrameTick == &ResetScriptState) {
            ixa->PumpMessage();
            ixa->ProcessInput();
            ixa->FrameTick();
        }
        auto t1 = Clock::now();
        ixa->Exit();
        g_App.Term();
        platform::SetServices({});
        auto t2 = Clock::now();
        startMs += std::chrono::duration<double, std::milli>(t1 - t0).count();
        stopMs += std::chrono::duration<double, std::milli>(t2 - t1).count();
    }
    state.counters["startup_ms"] = benchmark::Counter(startMs, benchmark::Counter::kAvgIterations);
    state.counters["shutdown_ms"] = benchmark::Counter(stopMs, benchmark::Counter::kAvgIterations);
    std::error_code ec;
    fs::remove_all(game, ec);
}
BENCHMARK(BM_StartUpAndShutdown)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace

BENCHMARK_MAIN();
