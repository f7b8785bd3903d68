// The whole program under Xvfb on the demo game, as a player meets it: CPU of the whole process
// (every thread) while the brand logo stays, while it waits at the title, while it changes into
// the first scene, while it types the first page, while it waits on the typed page and while the
// quit question (a screen with its own loop) waits for an answer; exec to the first non-black
// picture; resident memory; frames shown per second. Several fresh runs, medians printed beside
// the targets.
//
//   bench_program [--runs N] [--display FIRST] [--seconds S] [--shots DIR] [--start-only 1]
//                 [--text-speed 0..3]
//
// --start-only 1 measures only exec to the first picture (many quick runs on a loaded machine).
// Each run plays a game folder of its own (the built game's files linked, a fresh save folder)
// whose settings type text at --text-speed (1 by default: a cell every 45 ms; 3, the game's
// default, shows a message at once and leaves nothing to measure while typing).
//
// IXA_PROGRAM, IXA_GAME_DIR and IXA_PRESENT_COUNTER (the counter library) default to the build's.
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <sstream>
#include <string>
#include <sys/mman.h>
#include <fcntl.h>
#include <thread>
#include <vector>

#include "XDrive.h"
#include "savedata/Settings.h"
#include "savedata/SystemData.h"

namespace fs = std::filesystem;
using namespace std::chrono;
using SteadyClock = std::chrono::steady_clock;

namespace {

constexpr int kMenuBarHeight = 20;  // the picture starts below our menu bar in the window mode

struct Options {
    int runs = 3;
    int display = 120;
    double seconds = 10;
    fs::path shots;
    bool startOnly = false;
    int textSpeed = 1;
};

fs::path BuildBin() {
    std::error_code ec;
    return fs::read_symlink("/proc/self/exe", ec).parent_path();
}

std::string Env(const char* name, const fs::path& fallback) {
    const char* v = std::getenv(name);
    return v && *v ? std::string(v) : fallback.string();
}

// CPU seconds of the whole process (user + system, every thread) from /proc.
double CpuSeconds(pid_t pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    std::getline(in, line);
    const size_t close = line.rfind(')');
    if (close == std::string::npos) return 0;
    std::istringstream rest(line.substr(close + 2));
    std::string field;
    unsigned long long utime = 0, stime = 0;
    for (int i = 3; i <= 15 && rest >> field; ++i) {
        if (i == 14) utime = std::stoull(field);
        if (i == 15) stime = std::stoull(field);
    }
    return static_cast<double>(utime + stime) / static_cast<double>(::sysconf(_SC_CLK_TCK));
}

// A line of /proc/PID/status in kB ("VmRSS", "VmHWM").
long StatusKb(pid_t pid, const std::string& key) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(in, line))
        if (line.rfind(key + ":", 0) == 0) return std::atol(line.c_str() + key.size() + 1);
    return 0;
}

// The shared present counter the preloaded library writes.
class PresentCount {
public:
    explicit PresentCount(const fs::path& path) {
        const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
        if (fd < 0) return;
        if (::ftruncate(fd, sizeof(uint64_t)) == 0)
            m_p = ::mmap(nullptr, sizeof(uint64_t), PROT_READ, MAP_SHARED, fd, 0);
        ::close(fd);
        if (m_p == MAP_FAILED) m_p = nullptr;
    }
    ~PresentCount() {
        if (m_p) ::munmap(m_p, sizeof(uint64_t));
    }
    uint64_t Now() const { return m_p ? *static_cast<volatile const uint64_t*>(m_p) : 0; }

private:
    void* m_p = nullptr;
};

struct Span {
    double cpuPercent = 0;  // of one core
    double presentsPerSecond = 0;
    double seconds = 0;
};

struct RunResult {
    double firstPictureMs = -1;
    Span logo, title, fade, typing, page, question;
    double rssMb = 0, peakMb = 0;
    bool ok = false;
};

class Measure {
public:
    Measure(pid_t pid, const PresentCount& presents) : m_pid(pid), m_presents(presents) { Restart(); }
    void Restart() {
        m_t0 = SteadyClock::now();
        m_cpu0 = CpuSeconds(m_pid);
        m_n0 = m_presents.Now();
    }
    Span Take() const {
        Span s;
        s.seconds = duration<double>(SteadyClock::now() - m_t0).count();
        s.cpuPercent = 100.0 * (CpuSeconds(m_pid) - m_cpu0) / s.seconds;
        s.presentsPerSecond = static_cast<double>(m_presents.Now() - m_n0) / s.seconds;
        return s;
    }

private:
    pid_t m_pid;
    const PresentCount& m_presents;
    SteadyClock::time_point m_t0;
    double m_cpu0 = 0;
    uint64_t m_n0 = 0;
};

bool NonBlack(const xdrive::Image& img) {
    for (size_t i = 0; i + 3 < img.bgra.size(); i += 4)
        if (img.bgra[i] > 8 || img.bgra[i + 1] > 8 || img.bgra[i + 2] > 8) {
            // Our menu bar is light grey: only the picture below it counts.
            const size_t y = i / 4 / static_cast<size_t>(img.w);
            if (y >= static_cast<size_t>(kMenuBarHeight)) return true;
        }
    return false;
}

// Waits until the picture below the menu bar stays the same for `still` (a picture `accept`
// takes, when given).
std::optional<xdrive::Image> WaitStill(xdrive::Session& x, unsigned long win, milliseconds still, milliseconds timeout,
                                       const std::function<bool(const xdrive::Image&)>& accept = {}) {
    const auto end = SteadyClock::now() + timeout;
    std::optional<xdrive::Image> last;
    auto since = SteadyClock::now();
    while (SteadyClock::now() < end) {
        auto img = x.Capture(win);
        if (img && last && img->Hash() == last->Hash() && (!accept || accept(*img))) {
            if (SteadyClock::now() - since >= still) return img;
        } else {
            since = SteadyClock::now();
        }
        last = std::move(img);
        std::this_thread::sleep_for(milliseconds(40));
    }
    return std::nullopt;
}

// A game folder of the run's own: every file of the built game linked, and a copy of its save
// folder (a start as a player's usual one, not the first ever, which writes every file) whose
// settings are the defaults with the given text speed.
bool MakeGameFolder(const fs::path& built, const fs::path& game, int textSpeed) {
    std::error_code ec;
    fs::create_directories(game / "save", ec);
    for (const auto& e : fs::directory_iterator(built, ec)) {
        const std::string name = e.path().filename().string();
        if (name == "save") fs::copy(e.path(), game / "save", fs::copy_options::recursive, ec);
        else fs::create_symlink(e.path(), game / name, ec);
        if (ec) return false;
    }
    g_nTextSpeed = textSpeed;
    const std::vector<std::byte> settings = BuildSystemData();
    std::ofstream out(game / "save" / "system.dat", std::ios::binary);
    out.write(reinterpret_cast<const char*>(settings.data()), static_cast<std::streamsize>(settings.size()));
    return static_cast<bool>(out);
}

void Shot(const Options& o, const std::optional<xdrive::Image>& img, const std::string& name) {
    if (o.shots.empty() || !img) return;
    std::error_code ec;
    fs::create_directories(o.shots, ec);
    img->WritePng(o.shots / (name + ".png"));
}

RunResult OneRun(const Options& o, xdrive::Session& x, const std::string& display, const fs::path& work, int run) {
    RunResult r;
    const fs::path home = work / ("home" + std::to_string(run));
    std::error_code ec;
    fs::remove_all(home, ec);
    fs::create_directories(home / "run", ec);
    fs::permissions(home / "run", fs::perms::owner_all, ec);
    const fs::path counterFile = home / "presents";
    PresentCount presents(counterFile);
    const std::string program = Env("IXA_PROGRAM", BuildBin() / "ixa");
    const fs::path game = home / "game";
    if (!MakeGameFolder(Env("IXA_GAME_DIR", BuildBin()), game, o.textSpeed)) {
        std::fprintf(stderr, "cannot make the game folder %s\n", game.c_str());
        return r;
    }
    const std::string counter = Env("IXA_PRESENT_COUNTER", BuildBin() / "libixa_present_counter.so");

    xdrive::Process ixa;
    const auto t0 = SteadyClock::now();
    if (!ixa.Start({program, game.string()},
                   {"DISPLAY=" + display, "HOME=" + home.string(), "XDG_RUNTIME_DIR=" + (home / "run").string(),
                    "SDL_AUDIODRIVER=dummy", "LD_PRELOAD=" + counter, "IXA_PRESENT_COUNT=" + counterFile.string()},
                   home / "ixa.log")) {
        std::fprintf(stderr, "cannot start %s\n", program.c_str());
        return r;
    }
    // Exec to the first non-black picture.
    unsigned long win = 0;
    xdrive::WaitUntil(seconds(10), [&] {
        if (!win) {
            if (auto w = x.FindWindow(ixa.Pid())) win = w->id;
            if (!win) return false;
        }
        auto img = x.Capture(win);
        if (img && NonBlack(*img)) {
            r.firstPictureMs = duration<double, std::milli>(SteadyClock::now() - t0).count();
            return true;
        }
        return false;
    }, milliseconds(2));
    if (!win || r.firstPictureMs < 0) {
        std::fprintf(stderr, "no picture: %s\n", ixa.Output().c_str());
        return r;
    }
    if (o.startOnly) {
        ixa.Stop();
        r.ok = true;
        return r;
    }
    auto info = x.Describe(win);
    const int ox = info->x, oy = info->y + kMenuBarHeight;

    // The first brand logo stays while its sound plays (2.4 s) and a second more.
    auto logo = WaitStill(x, win, milliseconds(300), seconds(5));
    Shot(o, logo, "run" + std::to_string(run) + "-logo");
    const uint64_t logoHash = logo ? logo->Hash() : 0;
    {
        Measure during(ixa.Pid(), presents);
        std::this_thread::sleep_for(milliseconds(2000));
        r.logo = during.Take();
    }
    // The title: the second logo (a second), the fade in, then the choice waits for the player.
    auto title = WaitStill(x, win, milliseconds(1500), seconds(20),
                           [&](const xdrive::Image& img) { return img.Hash() != logoHash && NonBlack(img); });
    Shot(o, title, "run" + std::to_string(run) + "-title");
    // The pointer rests on the picture, away from the choices.
    x.MoveTo(ox + 1100, oy + 100);
    std::this_thread::sleep_for(milliseconds(300));
    Measure m(ixa.Pid(), presents);
    std::this_thread::sleep_for(duration<double>(o.seconds));
    r.title = m.Take();
    r.rssMb = StatusKb(ixa.Pid(), "VmRSS") / 1024.0;

    // "はじめから": the first line of the title's menu window in the middle of the picture. The
    // chime, the music's fade-out, then the 1000 ms change into the room and the first page typed.
    x.MoveTo(ox + 500, oy + 411);
    std::this_thread::sleep_for(milliseconds(150));
    const uint64_t titleTop = title ? title->Hash(0, 0, 1280, 400) : 0;
    x.Click(1);
    // A hand stays a moment where it clicked; the choice is taken where the pointer is then.
    std::this_thread::sleep_for(milliseconds(200));
    x.MoveTo(ox + 1100, oy + 100);
    // Until the scene starts to change.
    xdrive::WaitUntil(seconds(10), [&] {
        auto img = x.Capture(win);
        return img && img->Hash(0, 0, 1280, 400) != titleTop;
    }, milliseconds(10));
    // The scene above the message window (the change into the room) and the text area (the typing; the
    // click icon at the lower right is left out) are followed until neither has changed for a
    // second. The fade runs from the click to the scene's last change, the typing from its first
    // change of the text after the fade to its last.
    {
        struct Sample {
            SteadyClock::time_point t;
            double cpu;
            uint64_t n;
        };
        auto sample = [&] { return Sample{SteadyClock::now(), CpuSeconds(ixa.Pid()), presents.Now()}; };
        auto spanOf = [](const Sample& a, const Sample& b) {
            Span s;
            s.seconds = duration<double>(b.t - a.t).count();
            if (s.seconds <= 0) return s;
            s.cpuPercent = 100.0 * (b.cpu - a.cpu) / s.seconds;
            s.presentsPerSecond = static_cast<double>(b.n - a.n) / s.seconds;
            return s;
        };
        const Sample start = sample();
        std::optional<Sample> fadeEnd, typeStart, typeEnd;
        uint64_t top = 0, text = 0;
        auto last = SteadyClock::now();
        const auto end = SteadyClock::now() + seconds(20);
        while (SteadyClock::now() < end && SteadyClock::now() - last < seconds(1)) {
            std::this_thread::sleep_for(milliseconds(15));
            auto img = x.Capture(win);
            if (!img) continue;
            const Sample now = sample();
            const uint64_t t = img->Hash(0, kMenuBarHeight, 1280, 400), m = img->Hash(60, kMenuBarHeight + 555, 1000, 90);
            if (t != top) fadeEnd = now, last = now.t;
            if (m != text && text != 0 && (typeStart || t == top)) {
                if (!typeStart) typeStart = now;
                typeEnd = now;
                last = now.t;
            }
            top = t;
            text = m;
        }
        if (fadeEnd) r.fade = spanOf(start, *fadeEnd);
        if (typeStart && typeEnd) r.typing = spanOf(*typeStart, *typeEnd);
    }
    Shot(o, x.Capture(win), "run" + std::to_string(run) + "-page");
    // Waiting on the typed page, once its text has stood still a while.
    {
        const auto end = SteadyClock::now() + seconds(20);
        auto since = SteadyClock::now();
        uint64_t hash = 0;
        while (SteadyClock::now() < end && SteadyClock::now() - since < seconds(3)) {
            std::this_thread::sleep_for(milliseconds(100));
            auto img = x.Capture(win);
            const uint64_t h = img ? img->Hash(0, 440, 1100, 280) : 0;
            if (h != hash) since = SteadyClock::now();
            hash = h;
        }
    }
    m.Restart();
    std::this_thread::sleep_for(duration<double>(o.seconds));
    r.page = m.Take();
    r.peakMb = StatusKb(ixa.Pid(), "VmHWM") / 1024.0;
    Shot(o, x.Capture(win), "run" + std::to_string(run) + "-waiting");

    // The window's close asks whether to quit: the yes/no box fades in and waits.
    x.RequestClose(win);
    auto question = WaitStill(x, win, milliseconds(1000), seconds(10));
    Shot(o, question, "run" + std::to_string(run) + "-question");
    m.Restart();
    std::this_thread::sleep_for(duration<double>(o.seconds));
    r.question = m.Take();
    ixa.Stop();
    r.ok = true;
    return r;
}

double Median(std::vector<double> v) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

template <class F>
void Row(const std::vector<RunResult>& runs, const char* what, const char* unit, const char* target, F get) {
    std::vector<double> v;
    std::string each;
    for (const RunResult& r : runs) {
        v.push_back(get(r));
        char b[32];
        std::snprintf(b, sizeof b, "%s%.1f", each.empty() ? "" : " ", get(r));
        each += b;
    }
    std::printf("%-40s %9.1f %-6s (runs: %s)   target %s\n", what, Median(v), unit, each.c_str(), target);
}

}  // namespace

int main(int argc, char** argv) {
    Options o;
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string a = argv[i];
        if (a == "--runs") o.runs = std::max(1, std::atoi(argv[i + 1]));
        else if (a == "--display") o.display = std::atoi(argv[i + 1]);
        else if (a == "--seconds") o.seconds = std::atof(argv[i + 1]);
        else if (a == "--shots") o.shots = argv[i + 1];
        else if (a == "--start-only") o.startOnly = std::atoi(argv[i + 1]) != 0;
        else if (a == "--text-speed") o.textSpeed = std::clamp(std::atoi(argv[i + 1]), 0, 3);
        else {
            std::fprintf(stderr, "usage: %s [--runs N] [--display FIRST] [--seconds S] [--shots DIR] [--start-only 1] [--text-speed 0..3]\n",
                         argv[0]);
            return 2;
        }
    }
    const fs::path work = fs::temp_directory_path() / ("ixa-bench-program-" + std::to_string(::getpid()));
    xdrive::Xvfb server;
    if (!server.Start(work, o.display, 1920, 1080)) {
        std::fprintf(stderr, "cannot start Xvfb\n");
        return 1;
    }
    xdrive::Session x;
    if (!x.Open(server.Name())) {
        std::fprintf(stderr, "cannot open %s\n", server.Name().c_str());
        return 1;
    }
    std::printf("whole program on %s (1920x1080, software OpenGL), demo game, %d runs, medians\n", server.Name().c_str(), o.runs);
    std::vector<RunResult> runs;
    for (int i = 0; i < o.runs; ++i) {
        RunResult r = OneRun(o, x, server.Name(), work, i);
        if (!r.ok) return 1;
        runs.push_back(r);
    }
    Row(runs, "exec to first non-black picture", "ms", "under 150 ms", [](const RunResult& r) { return r.firstPictureMs; });
    if (o.startOnly) {
        std::error_code ec;
        fs::remove_all(work, ec);
        return 0;
    }
    Row(runs, "CPU while the brand logo stays", "%", "-", [](const RunResult& r) { return r.logo.cpuPercent; });
    Row(runs, "  presents per second", "/s", "-", [](const RunResult& r) { return r.logo.presentsPerSecond; });
    Row(runs, "CPU waiting at the title", "%", "under 3% of a core", [](const RunResult& r) { return r.title.cpuPercent; });
    Row(runs, "  presents per second", "/s", "-", [](const RunResult& r) { return r.title.presentsPerSecond; });
    Row(runs, "CPU during the change into the room", "%", "-", [](const RunResult& r) { return r.fade.cpuPercent; });
    Row(runs, "  change seen for", "s", "-", [](const RunResult& r) { return r.fade.seconds; });
    Row(runs, "  presents per second", "/s", "-", [](const RunResult& r) { return r.fade.presentsPerSecond; });
    std::printf("(text speed %d)\n", o.textSpeed);
    Row(runs, "CPU typing the first page", "%", "under 20% of a core", [](const RunResult& r) { return r.typing.cpuPercent; });
    Row(runs, "  presents per second", "/s", "-", [](const RunResult& r) { return r.typing.presentsPerSecond; });
    Row(runs, "  typing time", "s", "-", [](const RunResult& r) { return r.typing.seconds; });
    Row(runs, "CPU waiting on the typed page", "%", "under 3% of a core", [](const RunResult& r) { return r.page.cpuPercent; });
    Row(runs, "  presents per second", "/s", "-", [](const RunResult& r) { return r.page.presentsPerSecond; });
    Row(runs, "CPU waiting in the quit question", "%", "-", [](const RunResult& r) { return r.question.cpuPercent; });
    Row(runs, "  presents per second", "/s", "-", [](const RunResult& r) { return r.question.presentsPerSecond; });
    Row(runs, "resident memory at the title", "MiB", "-", [](const RunResult& r) { return r.rssMb; });
    Row(runs, "peak resident memory", "MiB", "-", [](const RunResult& r) { return r.peakMb; });
    std::error_code ec;
    fs::remove_all(work, ec);
    return 0;
}
