// Cold start-up: the real program started in a fresh process (fork and exec) on the demo game,
// with SDL's dummy video and audio drivers, until it shows its first frame (the first present,
// counted by the preloaded present counter); then it is ended. Target: under 150 ms.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "BenchSummary.h"

namespace fs = std::filesystem;

// Times the launch of a separate program: the benchmark shares eight bytes of a file with the
// child, starts it with posix_spawn, polls the shared number until it leaves zero, then kills and
// reaps it. The mapping, environment and argument list must exist before the spawn and are built
// afresh on each call of the benchmark function. The elapsed time is measured here and handed to
// the library, and main prints the median of the repetitions.
extern char** environ;

namespace {

fs::path BuildBin() {
    // The program and the counter library are looked for beside this benchmark's own executable.
    // If the link cannot be read, the result is an empty path.
    std::error_code ec;
    return fs::read_symlink("/proc/self/exe", ec).parent_path();
}

void BM_ColdStartToFirstFrame(benchmark::State& state) {
    const fs::path bin = BuildBin();
    const fs::path work = fs::temp_directory_path() / ("ixa-startup-" + std::to_string(::getpid()));
    std::error_code ec;
    fs::create_directories(work / "run", ec);
    fs::permissions(work / "run", fs::perms::owner_all, ec);
    const fs::path counterFile = work / "presents";
    const int fd = ::open(counterFile.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    void* map = MAP_FAILED;
    // The file was just truncated, so it must grow to eight bytes first: touching a mapped page
    // that lies wholly past the end of a file raises SIGBUS. MAP_SHARED makes another process's
    // writes to the file visible here.
    if (fd >= 0 && ::ftruncate(fd, sizeof(uint64_t)) == 0)
        map = ::mmap(nullptr, sizeof(uint64_t), PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
    // A mapping stays valid after its descriptor is closed.
    if (fd >= 0) ::close(fd);
    if (map == MAP_FAILED) {
        state.SkipWithError("no counter");
        return;
    }
    auto* presents = static_cast<std::atomic<uint64_t>*>(map);

    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) env.emplace_back(*e);
    for (const std::string& kv : std::vector<std::string>{"SDL_VIDEODRIVER=dummy", "SDL_AUDIODRIVER=dummy", "HOME=" + work.string(),
                                  "XDG_RUNTIME_DIR=" + (work / "run").string(),
                                  "LD_PRELOAD=" + (bin / "libixa_present_counter.so").string(),
                                  "IXA_PRESENT_COUNT=" + counterFile.string()})
        env.push_back(kv);
    // These pointers lead into the strings of env, so they are taken only once env is complete; a
    // later push_back could move the strings.
    std::vector<char*> envp;
    for (std::string& kv : env) envp.push_back(kv.data());
    envp.push_back(nullptr);
    std::string program = (bin / "ixa").string(), game = bin.string();
    char* argv[] = {program.data(), game.data(), nullptr};

    for (auto _ : state) {
        // Cleared before the spawn, so a count left by an earlier child cannot end the wait at
        // once.
        presents->store(0);
        const auto t0 = std::chrono::steady_clock::now();
        pid_t pid = 0;
        if (posix_spawn(&pid, program.c_str(), nullptr, nullptr, argv, envp.data()) != 0) {
            state.SkipWithError("cannot start the program");
            break;
        }
        bool shown = false;
        while (!shown && std::chrono::steady_clock::now() - t0 < std::chrono::seconds(10)) {
            shown = presents->load() > 0;
            // The pause keeps the poll from using up a core and adds an error of roughly 0.2 ms,
            // small against a 150 ms target.
            if (!shown) std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
        const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
        ::kill(pid, SIGKILL);
        // Reaping comes before the check of shown, so a child that timed out is collected as well.
        int status = 0;
        ::waitpid(pid, &status, 0);
        if (!shown) {
            state.SkipWithError("no frame within 10 s");
            break;
        }
        // Manual time is given in seconds: 120 ms is passed as 0.12.
        state.SetIterationTime(ms / 1000.0);
    }
    ::munmap(map, sizeof(uint64_t));
    fs::remove_all(work, ec);
}
BENCHMARK(BM_ColdStartToFirstFrame)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1)->Repetitions(9)
    ->ReportAggregatesOnly(false);

}  // namespace

int main(int argc, char** argv) {
    return bench::RunWithSummary(argc, argv, [](const bench::SummaryReporter& r) {
        const double ms = r.Median("BM_ColdStartToFirstFrame");
        if (ms > 0)
            std::printf("cold start to the first frame: %.1f ms (median of %zu fresh processes; target under 150 ms)\n", ms,
                        r.Runs("BM_ColdStartToFirstFrame"));
    });
}
