#pragma once
// Drives the real program under a real X server, as a person at the desk would: an Xvfb of its
// own on a free display, the program started as a child with its own environment, the pointer
// and keys through XTest, the window's pixels read back with XGetImage and the window tree read
// for titles and message boxes. Used by the real-program test and the whole-program benchmark.
#include <sys/types.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace xdrive {

// A picture read back from a window: B, G, R, A bytes, top row first (A is always 255).
struct Image {
    int w = 0, h = 0;
    std::vector<uint8_t> bgra;

    struct Rgb {
        int r = 0, g = 0, b = 0;
        bool operator==(const Rgb&) const = default;
    };
    Rgb At(int x, int y) const;
    // FNV-1a over the B, G, R bytes of a rectangle (the whole picture when w or h is 0).
    uint64_t Hash(int x = 0, int y = 0, int w = 0, int h = 0) const;
    // How many pixels of a rectangle differ from the same rectangle of another picture.
    int CountDifferent(const Image& other, int x, int y, int w, int h) const;
    bool WritePng(const std::filesystem::path& path) const;
};

// A child process: stdout and stderr into one file, killed and reaped when this goes.
class Process {
public:
    Process() = default;
    ~Process();
    Process(const Process&) = delete;
    Process& operator=(const Process&) = delete;

    // Starts argv[0] with the current environment plus `env` ("NAME=value"), in its own process
    // group; the output goes to `log`.
    bool Start(const std::vector<std::string>& argv, const std::vector<std::string>& env,
               const std::filesystem::path& log);
    pid_t Pid() const { return m_pid; }
    bool Running();
    // Waits up to `timeout` for the process to end; its exit status (as from waitpid) or nullopt.
    std::optional<int> Wait(std::chrono::milliseconds timeout);
    void Signal(int sig) const;
    // Ends the process and its group (SIGTERM, then SIGKILL after a moment) and reaps it.
    void Stop();
    // What the process printed so far.
    std::string Output() const;

private:
    pid_t m_pid = -1;
    std::optional<int> m_status;
    std::filesystem::path m_log;
};

// An Xvfb server of our own on the first free display number from `first` on.
class Xvfb {
public:
    Xvfb() = default;
    ~Xvfb() { Stop(); }
    Xvfb(const Xvfb&) = delete;
    Xvfb& operator=(const Xvfb&) = delete;

    // `first` <= 0 takes IXA_XVFB_FIRST from the environment, else 400.
    bool Start(const std::filesystem::path& workDir, int first = 0, int width = 1920, int height = 1080);
    void Stop();
    // ":N"
    const std::string& Name() const { return m_name; }
    int Number() const { return m_number; }

private:
    Process m_server;
    std::string m_name;
    int m_number = -1;
};

// A window manager of our own on a display (openbox from Debian), with its own home.
class WindowManager {
public:
    WindowManager() = default;
    ~WindowManager() { Stop(); }
    WindowManager(const WindowManager&) = delete;
    WindowManager& operator=(const WindowManager&) = delete;
    // Starts it and waits until it manages the screen (_NET_SUPPORTING_WM_CHECK on the root).
    bool Start(const std::string& display, const std::filesystem::path& workDir);
    void Stop();
    std::string Output() const { return m_wm.Output(); }

private:
    Process m_wm;
};

// An input method of our own: a D-Bus session bus and fcitx5 on it with the Japanese engine
// Anthy, active in every new text field (romaji typed, Space converts, Return commits). `Env`
// is what a program needs to reach it (SDL takes the fcitx path).
class InputMethod {
public:
    InputMethod() = default;
    ~InputMethod() { Stop(); }
    InputMethod(const InputMethod&) = delete;
    InputMethod& operator=(const InputMethod&) = delete;
    bool Start(const std::string& display, const std::filesystem::path& workDir);
    void Stop();
    const std::vector<std::string>& Env() const { return m_env; }
    std::string Output() const { return m_bus.Output() + m_im.Output(); }

private:
    Process m_bus, m_im;
    std::vector<std::string> m_env;
};

// A top-level window as the window tree shows it.
struct WindowInfo {
    unsigned long id = 0;
    int x = 0, y = 0, w = 0, h = 0;  // on the root window
    bool viewable = false;
    std::string netName;      // _NET_WM_NAME (UTF-8)
    std::string legacyName;   // WM_NAME as stored (bytes)
    std::string legacyType;   // the type of WM_NAME: "STRING", "UTF8_STRING", "COMPOUND_TEXT"
    std::string className;    // WM_CLASS (instance.class)
    long pid = 0;             // _NET_WM_PID
};

// A connection to the X server that does what a person would do.
class Session {
public:
    Session() = default;
    ~Session();
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    // Connects, retrying up to `timeout` while the server comes up; fails without XTest.
    bool Open(const std::string& display, std::chrono::milliseconds timeout = std::chrono::seconds(5));

    std::vector<WindowInfo> TopLevelWindows();
    // The first viewable top-level window of a process (by _NET_WM_PID) that `match` accepts.
    std::optional<WindowInfo> FindWindow(long pid, const std::function<bool(const WindowInfo&)>& match = {});
    // Polls FindWindow until it answers or the time is up.
    std::optional<WindowInfo> WaitForWindow(long pid, std::chrono::milliseconds timeout,
                                            const std::function<bool(const WindowInfo&)>& match = {});
    std::optional<WindowInfo> Describe(unsigned long window);

    // Pointer and keys (root coordinates; buttons 1 left, 2 middle, 3 right, 4/5 wheel).
    // MoveTo is an absolute move of the XTest device (as remote desktops and automation send
    // them); WarpTo moves the pointer by XWarpPointer, which no device reports as motion.
    void MoveTo(int rootX, int rootY);
    void WarpTo(int rootX, int rootY);
    void Button(int button, bool down);
    void Click(int button = 1, std::chrono::milliseconds hold = std::chrono::milliseconds(60));
    // A key by its keysym name ("Return", "Escape", "space", "Down").
    void Key(const std::string& keysym, bool down);
    void TapKey(const std::string& keysym, std::chrono::milliseconds hold = std::chrono::milliseconds(60));
    std::pair<int, int> PointerOnRoot();

    // The window's contents as shown (root-window pixels under it, so overlapping boxes show).
    std::optional<Image> Capture(unsigned long window);
    std::optional<Image> CaptureRoot();

    // What a window manager's close button sends: WM_DELETE_WINDOW.
    bool RequestClose(unsigned long window);
    // What a window manager does on maximise or full screen: _NET_WM_STATE set and the window
    // resized to the given root rectangle.
    bool ApplyWindowState(unsigned long window, bool maximised, bool fullscreen, int x, int y, int w, int h);
    // Whether the window's size hints allow it to be resized up to (w, h).
    bool HintsAllowSize(unsigned long window, int w, int h);
    // What a pager, a task bar or a frame's button asks of a running window manager: states
    // ("_NET_WM_STATE_FULLSCREEN", ...) added or removed.
    bool RequestWindowState(unsigned long window, bool add, const std::vector<std::string>& states);
    // What `xdotool windowsize` does: the window asks for a new size (a window manager decides).
    void ResizeWindow(unsigned long window, int w, int h);
    // The frame a window manager put around a window (its outer rectangle on the root), or the
    // window itself without one.
    std::optional<WindowInfo> Frame(unsigned long window);
    // What a task bar does to minimise a window and to bring it back.
    void Iconify(unsigned long window);
    void Activate(unsigned long window);
    // The window with the keyboard focus.
    unsigned long FocusedWindow();
    // Whether a window manager runs on the screen.
    bool WindowManagerRuns();

    void Flush();
    // Disconnects (before the server goes).
    void Close();

private:
    void* m_display = nullptr;  // Display*, kept out of this header
};

// Waits in small steps until `done` answers true or the time is up.
bool WaitUntil(std::chrono::milliseconds timeout, const std::function<bool()>& done,
               std::chrono::milliseconds step = std::chrono::milliseconds(20));

}  // namespace xdrive
