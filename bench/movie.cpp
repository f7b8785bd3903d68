// A 1280x720 movie at 30 frames a second with sound played for 10 s through the movie player:
// its worker decodes and converts the frame due by the sound's clock while the mixer plays the
// sound in real time on the manual device (a pacing thread renders 10 ms every 10 ms).
// Counters: CPU of the whole process per second of movie (target under 25% of one core),
// frames shown and frames dropped (target 0). The frames are not presented (no display).
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <thread>

#include "sound/movie/MovieTestSupport.h"
#include "platform/DirectDrawMgr.h"
#include "platform/Services.h"
#include "platform/SteadyClock.h"
#include "platform/ffmpeg/FfmpegMovie.h"
#include "savedata/Settings.h"
#include "sound/SoundManager.h"
#include "sound/movie/DirectShow.h"
#include "support/FakeMessageBox.h"
#include "support/ManualAudioDevice.h"
#include "support/MemFileSystem.h"
#include "support/SoundFixtures.h"

namespace {

constexpr int kFrames = 300;  // 10 s

double ProcessCpuSeconds() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    auto sec = [](const timeval& t) { return static_cast<double>(t.tv_sec) + t.tv_usec / 1e6; };
    return sec(u.ru_utime) + sec(u.ru_stime);
}

const std::vector<std::byte>& Movie() {
    static const std::vector<std::byte> bytes =
        movie_test::MakeMovie("bench.mpg", {.frames = kFrames, .width = 1280, .height = 720, .sound = true});
    return bytes;
}

void BM_Play720p30WithSound(benchmark::State& state) {
    platform::SteadyClock clock;
    testing_support::MemFileSystem files;
    testing_support::FakeMessageBox boxes;
    testing_support::ManualAudioDevice device;
    testing_support::RecordingSoundEvents events;
    platform::FfmpegMovieOpener opener;
    files.AddFile("movie/bench.mpg", Movie());
    platform::Services s;
    s.clock = &clock;
    s.fileSystem = &files;
    s.messageBox = &boxes;
    s.audio = &device;
    s.movies = &opener;
    const platform::Services saved = platform::GetServices();
    platform::SetServices(s);
    ResetSettings();
    g_SoundManager.Init(&events);
    platform::CDirectDrawMgr ddraw;
    double cpuPerSecond = 0, shown = 0, dropped = 0;
    for (auto _ : state) {
        CDirectShow player;
        player.StartThread(nullptr, &ddraw);
        player.SetThreadRunning(0);
        if (player.Open("movie\\bench.mpg") != 0) {
            state.SkipWithError("the movie does not open");
            break;
        }
        std::atomic<bool> done{false};
        std::thread pacer([&] {
            auto next = std::chrono::steady_clock::now();
            while (!done.load()) {
                device.Render(441);
                next += std::chrono::milliseconds(10);
                std::this_thread::sleep_until(next);
            }
        });
        const double cpu0 = ProcessCpuSeconds();
        const auto t0 = std::chrono::steady_clock::now();
        player.Play();
        player.SetThreadRunning(1);
        while (!player.IsPaused() && std::chrono::steady_clock::now() - t0 < std::chrono::seconds(15))
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        const double movieSeconds = player.GetTime() / 1000.0;
        const double cpu = ProcessCpuSeconds() - cpu0;
        done = true;
        pacer.join();
        cpuPerSecond = movieSeconds > 0 ? cpu / movieSeconds : 0;
        shown = player.FramesShown();
        dropped = player.FramesDropped();
        player.Close();
        player.Stop();
    }
    state.counters["cpu_per_movie_s"] = cpuPerSecond;
    state.counters["frames_shown"] = shown;
    state.counters["frames_dropped"] = dropped;
    g_SoundManager.Release();
    platform::SetServices(saved);
}
BENCHMARK(BM_Play720p30WithSound)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
