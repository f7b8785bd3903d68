#pragma once
// What the real-program tests share: one running program on a game folder of its own, the demo
// game copied for it, and small readings of its sound and pictures.
#include <sys/types.h>
#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "XDrive.h"

namespace realprogram {

namespace fs = std::filesystem;

inline const char* const kGameFiles[] = {"GRP.AOS", "SCR.AOS", "BGM.AOS", "SE.AOS", "setup.ini"};
inline const char* const kTitle = "ノクタリア";

inline fs::path FromEnv(const char* name, const fs::path& fallback) {
    const char* v = std::getenv(name);
    return v && *v ? fs::path(v) : fallback;
}

// Where pictures of the play are written for a person to look at (kept after the run).
inline fs::path ShotFolder() {
    return FromEnv("IXA_REAL_SHOTS", fs::temp_directory_path() / "ixa-realprogram-shots");
}

// One running program on one game folder, with what it needs of its own.
class ProgramRun {
public:
    ProgramRun(const fs::path& work, const std::string& display) : m_work(work), m_display(display) {
        fs::create_directories(m_work / "runtime");
        fs::permissions(m_work / "runtime", fs::perms::owner_all);
        fs::create_directories(m_work / "config");
    }
    // `extraEnv` ("NAME=value") reaches the program too (an input method's bus, for example).
    bool Start(const fs::path& game, const std::string& name = "ixa", const std::vector<std::string>& extraEnv = {}) {
        m_log = m_work / (name + ".log");
        m_audio = m_work / (name + ".pcm");
        const fs::path program = FromEnv("IXA_PROGRAM", "bin/ixa");
        // Under the sanitizer build the desktop libraries (D-Bus, X11) keep memory to the end
        // of the process; the engine's own leaks are the unit tests' to find.
        const char* asan = std::getenv("ASAN_OPTIONS");
        const std::string asanOptions = std::string("ASAN_OPTIONS=") + (asan && *asan ? std::string(asan) + ":" : "") +
                                        "detect_leaks=0";
        std::vector<std::string> environment = {asanOptions,
                                                "DISPLAY=" + m_display,
                                                "SDL_VIDEODRIVER=x11",
                                                "SDL_AUDIODRIVER=disk",
                                                "SDL_DISKAUDIOFILE=" + m_audio.string(),
                                                "XDG_RUNTIME_DIR=" + (m_work / "runtime").string(),
                                                "XDG_CONFIG_HOME=" + (m_work / "config").string(),
                                                "HOME=" + m_work.string()};
        environment.insert(environment.end(), env.begin(), env.end());
        environment.insert(environment.end(), extraEnv.begin(), extraEnv.end());
        return proc.Start({program.string(), game.string()}, environment, m_log);
    }
    std::string Output() const { return proc.Output(); }
    const fs::path& AudioFile() const { return m_audio; }

    xdrive::Process proc;
    // More of the environment, after the above ("NAME=value" replaces, a bare "NAME" unsets).
    std::vector<std::string> env;

private:
    fs::path m_work;
    std::string m_display;
    fs::path m_log, m_audio;
};

inline fs::path CopyGame(const fs::path& to) {
    fs::remove_all(to);
    fs::create_directories(to);
    const fs::path from = FromEnv("IXA_GAME_DIR", "bin");
    for (const char* f : kGameFiles) fs::copy_file(from / f, to / f);
    return to;
}

// The loudest sample of the last `seconds` of a disk-audio file (44,100 Hz, 16-bit stereo).
inline int PeakOfTail(const fs::path& file, double seconds) {
    std::ifstream in(file, std::ios::binary | std::ios::ate);
    if (!in) return -1;
    const std::streamoff size = in.tellg();
    const std::streamoff want = static_cast<std::streamoff>(seconds * 44100) * 4;
    const std::streamoff from = std::max<std::streamoff>(0, size - want) & ~std::streamoff(3);
    in.seekg(from);
    std::vector<int16_t> s(static_cast<size_t>((size - from) / 2));
    in.read(reinterpret_cast<char*>(s.data()), static_cast<std::streamsize>(s.size() * 2));
    int peak = 0;
    for (int16_t v : s) peak = std::max(peak, std::abs(static_cast<int>(v)));
    return peak;
}


// A fresh work folder, an Xvfb of its own and an XTest connection to it; why not, when one of
// them fails (empty when all are there).
inline std::string OpenDesk(const fs::path& work, xdrive::Xvfb& xvfb, xdrive::Session& x) {
    fs::remove_all(work);
    fs::create_directories(work);
    if (!xvfb.Start(work)) return "Xvfb did not start (package xvfb)";
    if (!x.Open(xvfb.Name())) return "no connection with XTest to " + xvfb.Name();
    return {};
}

// Starts the program on the game folder and waits for its window; why not, when it fails.
inline std::string StartProgram(ProgramRun& run, xdrive::Session& x, const fs::path& game, xdrive::WindowInfo& window) {
    if (!run.Start(game)) return "the program did not start";
    auto w = x.WaitForWindow(run.proc.Pid(), std::chrono::seconds(15),
                             [](const xdrive::WindowInfo& i) { return i.w >= 1280 && i.h >= 720; });
    if (!w) return "no window of the program appeared; its output:\n" + run.Output();
    window = *w;
    return {};
}

// Ends the program, the connection and the Xvfb; the work folder stays when a test failed.
inline void CloseDesk(std::unique_ptr<ProgramRun>& run, xdrive::Session& x, xdrive::Xvfb& xvfb, const fs::path& work) {
    if (run) run->proc.Stop();
    run.reset();
    x.Close();
    xvfb.Stop();
    if (!::testing::UnitTest::GetInstance()->Failed()) fs::remove_all(work);
}

// The root position of a point of the picture: the picture is the bottom 720 rows of the
// window (a menu bar may sit above it).
inline std::pair<int, int> RootOfPicture(xdrive::Session& x, unsigned long window, int vx, int vy) {
    auto w = x.Describe(window);
    const int top = w ? w->y + w->h - 720 : 0;
    return {(w ? w->x : 0) + vx, top + vy};
}

// The picture area of the window as the player sees it now (empty when it cannot be read).
inline xdrive::Image PictureOf(xdrive::Session& x, unsigned long window) {
    auto img = x.Capture(window);
    if (!img || img->w < 1280 || img->h < 720) return {};
    xdrive::Image out;
    out.w = 1280;
    out.h = 720;
    out.bgra.resize(1280u * 720u * 4u);
    const int top = img->h - 720;
    for (int y = 0; y < 720; ++y)
        std::memcpy(&out.bgra[static_cast<size_t>(y) * 1280 * 4], &img->bgra[(static_cast<size_t>(y + top) * img->w) * 4],
                    1280 * 4);
    return out;
}

// Waits until the picture stops changing for `quiet` (a page fully typed, a fade done), at
// most `timeout`; the last picture.
inline xdrive::Image SettledPicture(const std::function<xdrive::Image()>& picture, std::chrono::milliseconds quiet,
                                    std::chrono::milliseconds timeout) {
    using std::chrono::steady_clock;
    xdrive::Image last = picture();
    auto stableSince = steady_clock::now();
    const auto until = steady_clock::now() + timeout;
    while (steady_clock::now() < until) {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        xdrive::Image now = picture();
        if (now.bgra != last.bgra) {
            last = std::move(now);
            stableSince = steady_clock::now();
        } else if (steady_clock::now() - stableSince >= quiet) {
            break;
        }
    }
    return last;
}

inline void WriteShot(const xdrive::Image& img, const std::string& name) {
    fs::create_directories(ShotFolder());
    img.WritePng(ShotFolder() / (name + ".png"));
}

// Waits for the box that says `text` (the program prints each box it shows), writes a shot of
// the desk, and answers it: OK in a box window of that caption, Return where the box is drawn in
// the game window. False when no such box came or its window stayed.
inline bool AnswerBox(xdrive::Session& x, ProgramRun& run, const std::string& caption, const std::string& text,
                      const std::string& shot, size_t outputFrom = 0) {
    using namespace std::chrono_literals;
    if (!xdrive::WaitUntil(15s, [&] { return run.Output().find(text, outputFrom) != std::string::npos; })) {
        ADD_FAILURE() << "no box saying \"" << text << "\"; output:\n" << run.Output();
        return false;
    }
    auto box = x.WaitForWindow(0, 2s, [&](const xdrive::WindowInfo& w) { return w.netName == caption; });
    std::this_thread::sleep_for(300ms);
    if (auto img = x.CaptureRoot()) WriteShot(*img, shot);
    if (!box) {
        x.TapKey("Return");
        return true;
    }
    // OK is the box's one button, along its bottom.
    x.MoveTo(box->x + box->w / 2, box->y + box->h - 30);
    std::this_thread::sleep_for(100ms);
    x.Click(1, 80ms);
    const unsigned long id = box->id;
    return xdrive::WaitUntil(5s, [&] {
        return !x.FindWindow(0, [&](const xdrive::WindowInfo& w) { return w.id == id; }).has_value();
    });
}

// The program's tools live beside it (ixa-save, ...).
inline fs::path ToolPath(const char* tool) {
    return FromEnv("IXA_PROGRAM", "bin/ixa").parent_path() / tool;
}

// What a tool of ours prints for its arguments (stdout and stderr), or nullopt when it failed.
inline std::optional<std::string> RunTool(const char* tool, const std::vector<std::string>& args, const fs::path& log) {
    std::vector<std::string> argv{ToolPath(tool).string()};
    argv.insert(argv.end(), args.begin(), args.end());
    xdrive::Process p;
    if (!p.Start(argv, {}, log)) return std::nullopt;
    const auto status = p.Wait(std::chrono::seconds(10));
    if (!status || !WIFEXITED(*status) || WEXITSTATUS(*status) != 0) return std::nullopt;
    return p.Output();
}

// How many of a rectangle's pixels are near white (the highlight colour of the text).
inline int WhitePixels(const xdrive::Image& img, int x, int y, int w, int h) {
    int n = 0;
    for (int yy = y; yy < y + h; ++yy)
        for (int xx = x; xx < x + w; ++xx) {
            auto c = img.At(xx, yy);
            if (c.r > 235 && c.g > 235 && c.b > 235) ++n;
        }
    return n;
}

}  // namespace realprogram
