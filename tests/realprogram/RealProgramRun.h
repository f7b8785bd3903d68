#pragma once
// What the real-program tests share: one running program on a game folder of its own, the demo
// game copied for it, and small readings of its sound and pictures.
#include <sys/types.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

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
        std::vector<std::string> env = {asanOptions,
                                        "DISPLAY=" + m_display,
                                        "SDL_VIDEODRIVER=x11",
                                        "SDL_AUDIODRIVER=disk",
                                        "SDL_DISKAUDIOFILE=" + m_audio.string(),
                                        "XDG_RUNTIME_DIR=" + (m_work / "runtime").string(),
                                        "XDG_CONFIG_HOME=" + (m_work / "config").string(),
                                        "HOME=" + m_work.string()};
        env.insert(env.end(), extraEnv.begin(), extraEnv.end());
        return proc.Start({program.string(), game.string()}, env, m_log);
    }
    std::string Output() const { return proc.Output(); }
    const fs::path& AudioFile() const { return m_audio; }

    xdrive::Process proc;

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
