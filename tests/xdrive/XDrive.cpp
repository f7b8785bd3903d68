/*
 * Drives a program from outside on an X display and looks at what it shows. Child programs run
 * through Process in groups of their own; the X server, window manager and input method are built
 * on it and count as started only once they answer. Session holds one X connection and uses it for
 * input, window requests and screen pictures, so Open must succeed before those calls. Waiting is
 * polling through WaitUntil. Once a session has been opened, X errors are dropped for the whole
 * process, and a failed request shows as a missing result.
 */
#include "XDrive.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <initializer_list>
#include <sstream>
#include <thread>

#include "PngIo.h"

namespace fs = std::filesystem;
using namespace std::chrono;

namespace xdrive {

// ---- Image ----------------------------------------------------------------------------------

Image::Rgb Image::At(int x, int y) const {
    // A point outside the picture gives a default Rgb instead of reading past the buffer;
    // CountDifferent relies on this.
    if (x < 0 || y < 0 || x >= w || y >= h) return {};
    const uint8_t* p = &bgra[(static_cast<size_t>(y) * w + x) * 4];
    return {p[2], p[1], p[0]};
}

uint64_t Image::Hash(int x, int y, int rw, int rh) const {
    // An empty or negative size means the whole picture, whatever x and y are.
    if (rw <= 0 || rh <= 0) {
        x = y = 0;
        rw = w;
        rh = h;
    }
    uint64_t hash = 0xcbf29ce484222325ull;
    // The area is clipped to the picture: x = -5 with rw = 10 covers columns 0 to 4.
    for (int yy = std::max(0, y); yy < std::min(h, y + rh); ++yy)
        for (int xx = std::max(0, x); xx < std::min(w, x + rw); ++xx) {
            const uint8_t* p = &bgra[(static_cast<size_t>(yy) * w + xx) * 4];
            // The fourth byte stays out of the hash, so only colours count. The size is not mixed
            // in either: a 2x3 and a 3x2 area of one colour hash alike.
            for (int c = 0; c < 3; ++c) hash = (hash ^ p[c]) * 0x100000001b3ull;
        }
    return hash;
}

int Image::CountDifferent(const Image& other, int x, int y, int rw, int rh) const {
    // The area is not clipped. A point that only one picture has is compared with the default
    // colour, and a point outside both counts as equal.
    int n = 0;
    for (int yy = y; yy < y + rh; ++yy)
        for (int xx = x; xx < x + rw; ++xx)
            if (!(At(xx, yy) == other.At(xx, yy))) ++n;
    return n;
}

bool Image::WritePng(const fs::path& path) const {
    tools::RgbaImage out;
    out.w = w;
    out.h = h;
    out.rgba = tools::SwapRedBlue(bgra);
    // Every pixel is made opaque, as Grab leaves zero in the fourth byte of parts that lay off the
    // screen.
    for (size_t i = 3; i < out.rgba.size(); i += 4) out.rgba[i] = 255;
    return tools::WritePng(path, out, nullptr);
}

// ---- Process --------------------------------------------------------------------------------

Process::~Process() { Stop(); }

bool Process::Start(const std::vector<std::string>& argv, const std::vector<std::string>& env,
                    const fs::path& log) {
    if (argv.empty()) return false;
    m_log = log;
    // Without this, Running would take the status of an earlier child for the new one's end.
    m_status.reset();
    // Each start empties the log. The descriptor closes itself at exec, but its copies on 1 and 2
    // do not inherit that flag and stay open for the program.
    const int out = ::open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (out < 0) return false;
    std::vector<char*> args;
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    // putenv keeps the pointer it is given, so the child needs writable strings that live until
    // exec. They are added to the inherited environment and replace variables of the same name.
    std::vector<std::string> envCopy = env;
    // Taken before the fork, so that the child can tell whether its parent is still there.
    const pid_t parent = ::getpid();
    const pid_t pid = ::fork();
    if (pid < 0) {
        ::close(out);
        return false;
    }
    if (pid == 0) {
        // Should the driving process die without tidying up, its children go with it.
        ::prctl(PR_SET_PDEATHSIG, SIGKILL);
        // If the parent died before prctl took effect, no signal would ever come; the child then
        // has another parent and ends itself.
        if (::getppid() != parent) ::_exit(127);
        ::setpgid(0, 0);
        ::dup2(out, 1);
        ::dup2(out, 2);
        // With an empty standard input a program that reads it gets the end at once and does not
        // wait on the terminal.
        const int in = ::open("/dev/null", O_RDONLY);
        if (in >= 0) ::dup2(in, 0);
        for (std::string& e : envCopy) ::putenv(e.data());
        ::execvp(args[0], args.data());
        ::_exit(127);
    }
    ::setpgid(pid, pid);
    ::close(out);
    // Parent and child both call setpgid, so the group exists before Stop signals it, whichever of
    // them runs first.
    m_pid = pid;
    // True means only that the fork worked. A program that cannot be run ends with exit code 127,
    // which shows in Running and Wait.
    return true;
}

bool Process::Running() {
    // waitpid hands out the status of a child once, so after that the stored status answers.
    if (m_pid <= 0 || m_status) return false;
    int status = 0;
    const pid_t r = ::waitpid(m_pid, &status, WNOHANG);
    if (r == m_pid) {
        m_status = status;
        return false;
    }
    // Zero means still running. An error counts as not running and leaves the status empty.
    return r == 0;
}

std::optional<int> Process::Wait(milliseconds timeout) {
    if (m_pid <= 0) return std::nullopt;
    // Running stores the status as it sees the end, so polling it is all the waiting needed. After
    // a timeout the result is empty.
    WaitUntil(timeout, [&] { return !Running(); }, milliseconds(5));
    return m_status;
}

void Process::Signal(int sig) const {
    // The number of a child already waited for may belong to another process by now, so it gets no
    // signal.
    if (m_pid > 0 && !m_status) ::kill(m_pid, sig);
}

void Process::Stop() {
    if (m_pid <= 0) return;
    if (Running()) {
        ::kill(-m_pid, SIGTERM);
        ::kill(m_pid, SIGTERM);
        // The group has two seconds to end by itself after SIGTERM; only then is it killed.
        if (!Wait(milliseconds(2000))) {
            ::kill(-m_pid, SIGKILL);
            ::kill(m_pid, SIGKILL);
            Wait(milliseconds(2000));
        }
    }
    // Whatever the program left behind in its group goes too.
    ::kill(-m_pid, SIGKILL);
    // Makes a second Stop, such as the destructor's, do nothing. Wait gives no status from here
    // on, but Output still reads the log.
    m_pid = -1;
}

std::string Process::Output() const {
    // The log is read afresh at each call, so this also works while the program runs and gives
    // what it has written so far to both outputs.
    std::ifstream in(m_log, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// ---- Xvfb -----------------------------------------------------------------------------------

namespace {
// The process an X server's lock file names (its pid as ten characters of text), or -1.
pid_t LockHolder(const std::string& lock) {
    std::ifstream in(lock);
    long pid = -1;
    // A lock that is absent or not yet filled in names nobody, and the caller simply looks again.
    if (!(in >> pid)) return -1;
    return static_cast<pid_t>(pid);
}
}  // namespace

bool Xvfb::Start(const fs::path& workDir, int first, int width, int height) {
    if (first <= 0) {
        // The variable counts only when the caller gives no number of its own.
        const char* env = std::getenv("IXA_XVFB_FIRST");
        first = env && *env ? std::atoi(env) : 400;
    }
    std::error_code ec;
    fs::create_directories(workDir, ec);
    // Tries 200 numbers, so from 400 it ends with 599.
    for (int n = first; n < first + 200; ++n) {
        const std::string lock = "/tmp/.X" + std::to_string(n) + "-lock";
        const std::string sock = "/tmp/.X11-unix/X" + std::to_string(n);
        // Only a quick filter: another server can still take the number between this look and our
        // start.
        if (fs::exists(lock, ec) || fs::exists(sock, ec)) continue;
        const std::string name = ":" + std::to_string(n);
        const std::string screen = std::to_string(width) + "x" + std::to_string(height) + "x24";
        // With -noreset the server does not start over when its last client leaves, which the
        // trial connection below would otherwise cause. If the start itself fails, another number
        // would not help.
        if (!m_server.Start({"Xvfb", name, "-screen", "0", screen, "-nolisten", "tcp", "-noreset"}, {},
                            workDir / ("xvfb" + std::to_string(n) + ".log")))
            return false;
        // Up when its socket answers and the number's lock names our server: another test's
        // server that won the race for the number answers on the same socket while ours ends.
        const bool up = WaitUntil(seconds(10), [&] {
            // A server that has ended stops the wait at once; the check after the wait tells this
            // from success.
            if (!m_server.Running()) return true;
            if (!fs::exists(sock, ec) || LockHolder(lock) != m_server.Pid()) return false;
            Display* d = ::XOpenDisplay(name.c_str());
            if (d) ::XCloseDisplay(d);
            return d != nullptr;
        });
        if (up && m_server.Running()) {
            m_name = name;
            m_number = n;
            return true;
        }
        // The number was lost or the server never answered, so it is cleared away before the next
        // number is tried.
        m_server.Stop();
    }
    return false;
}

void Xvfb::Stop() {
    m_server.Stop();
    m_name.clear();
    m_number = -1;
}

// ---- Session --------------------------------------------------------------------------------

namespace {
Display* D(void* p) { return static_cast<Display*>(p); }

// Xlib's own handler would end this process on an error, and a window of the driven program can
// vanish between two calls.
int IgnoreErrors(Display*, XErrorEvent*) { return 0; }

std::optional<std::string> Property(Display* d, Window w, const char* name, std::string* type = nullptr) {
    // Asks only for a name the server already knows; if it knows none, no window can have the
    // property.
    Atom prop = ::XInternAtom(d, name, True);
    if (prop == None) return std::nullopt;
    Atom actual = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    // The length counts units of four bytes, so at most 256 KiB are read. A type of None means
    // that the window lacks the property.
    if (::XGetWindowProperty(d, w, prop, 0, 1 << 16, False, AnyPropertyType, &actual, &format, &count, &after,
                             &data) != Success ||
        actual == None) {
        if (data) ::XFree(data);
        return std::nullopt;
    }
    std::string out;
    if (format == 8) out.assign(reinterpret_cast<char*>(data), count);
    else if (format == 32) out.assign(reinterpret_cast<char*>(data), count * sizeof(long));
    if (type) {
        char* t = ::XGetAtomName(d, actual);
        *type = t ? t : "";
        if (t) ::XFree(t);
    }
    ::XFree(data);
    return out;
}
}  // namespace

Session::~Session() { Close(); }

void Session::Close() {
    if (m_display) ::XCloseDisplay(D(m_display));
    m_display = nullptr;
}

bool Session::Open(const std::string& display, milliseconds timeout) {
    ::XSetErrorHandler(IgnoreErrors);
    // Trying again until the timeout allows for a server that is still starting.
    WaitUntil(timeout, [&] {
        m_display = ::XOpenDisplay(display.c_str());
        return m_display != nullptr;
    });
    if (!m_display) return false;
    int ev = 0, err = 0, major = 0, minor = 0;
    // Without the XTEST extension the result is false, yet the connection stays open until Close.
    return ::XTestQueryExtension(D(m_display), &ev, &err, &major, &minor);
}

std::optional<WindowInfo> Session::Describe(unsigned long window) {
    Display* d = D(m_display);
    XWindowAttributes a{};
    // Fails when the window is already gone, which callers must expect at any time.
    if (!::XGetWindowAttributes(d, window, &a)) return std::nullopt;
    WindowInfo info;
    info.id = window;
    // The attributes give a position relative to the parent, which may be a frame, so the corner
    // is translated to the root.
    Window child = 0;
    ::XTranslateCoordinates(d, window, DefaultRootWindow(d), 0, 0, &info.x, &info.y, &child);
    info.w = a.width;
    info.h = a.height;
    info.viewable = a.map_state == IsViewable;
    info.netName = Property(d, window, "_NET_WM_NAME").value_or("");
    info.legacyName = Property(d, window, "WM_NAME", &info.legacyType).value_or("");
    std::string cls = Property(d, window, "WM_CLASS").value_or("");
    // The property holds two strings, each ended by a zero byte: "app", "App" becomes "app.App"
    // once the last dot is dropped.
    std::replace(cls.begin(), cls.end(), '\0', '.');
    while (!cls.empty() && cls.back() == '.') cls.pop_back();
    info.className = cls;
    if (auto pid = Property(d, window, "_NET_WM_PID"); pid && pid->size() >= sizeof(long))
        std::memcpy(&info.pid, pid->data(), sizeof(long));
    return info;
}

namespace {
std::vector<Window> Children(Display* d, Window w) {
    std::vector<Window> out;
    Window root = 0, parent = 0;
    Window* children = nullptr;
    unsigned int n = 0;
    // The server lists children from the bottom of the stack to the top, and this order is kept.
    if (::XQueryTree(d, w, &root, &parent, &children, &n)) out.assign(children, children + n);
    if (children) ::XFree(children);
    return out;
}

bool HasProperty(Display* d, Window w, const char* name) { return Property(d, w, name).has_value(); }

// A client message about `window` of the given type and words, to the window itself or (as a
// request to the window manager) to the root.
bool SendClientMessage(Display* d, Window window, const char* type, std::initializer_list<long> words, bool toRoot) {
    XEvent e{};
    e.xclient.type = ClientMessage;
    e.xclient.window = window;
    e.xclient.message_type = ::XInternAtom(d, type, False);
    e.xclient.format = 32;
    int i = 0;
    // The message has room for five longs, so words must not hold more.
    for (long w : words) e.xclient.data.l[i++] = w;
    // A window manager listens on the root with these two masks. With an empty mask the event goes
    // to the client that created the window. The result says that the event was sent, not that it
    // was obeyed.
    const bool ok = toRoot ? ::XSendEvent(d, DefaultRootWindow(d), False, SubstructureRedirectMask | SubstructureNotifyMask, &e)
                           : ::XSendEvent(d, window, False, NoEventMask, &e);
    ::XSync(d, False);
    return ok;
}
constexpr long kFromAPager = 2;  // the source of a request: a pager or a person's tool

// The program's own window under a root child: the child itself, or (under a window manager)
// the client window the manager put inside its frame.
std::optional<Window> ClientOf(Display* d, Window w, int depth = 0) {
    // A window manager puts WM_STATE on the windows it manages; the process number is set by the
    // program, so this also works without a manager.
    if (HasProperty(d, w, "WM_STATE") || HasProperty(d, w, "_NET_WM_PID")) return w;
    // The root child and three levels below it are looked at.
    if (depth >= 3) return std::nullopt;
    for (Window c : Children(d, w))
        if (auto found = ClientOf(d, c, depth + 1)) return found;
    return std::nullopt;
}
}  // namespace

std::vector<WindowInfo> Session::TopLevelWindows() {
    Display* d = D(m_display);
    std::vector<WindowInfo> out;
    for (Window child : Children(d, DefaultRootWindow(d))) {
        // If no client is found, the root child itself is listed.
        const Window w = ClientOf(d, child).value_or(child);
        if (auto info = Describe(w)) {
            // A client inside a frame is shown while its frame is.
            if (w != child) {
                XWindowAttributes a{};
                if (::XGetWindowAttributes(d, child, &a)) info->viewable = info->viewable && a.map_state == IsViewable;
            }
            out.push_back(*info);
        }
    }
    return out;
}

std::optional<WindowInfo> Session::Frame(unsigned long window) {
    Display* d = D(m_display);
    Window w = window;
    for (;;) {
        Window root = 0, parent = 0;
        Window* children = nullptr;
        unsigned int n = 0;
        if (!::XQueryTree(d, w, &root, &parent, &children, &n)) return std::nullopt;
        if (children) ::XFree(children);
        // Directly under the root the climb ends, so a window without a frame is its own frame.
        if (parent == root || parent == 0) break;
        w = parent;
    }
    return Describe(w);
}

void Session::Iconify(unsigned long window) {
    Display* d = D(m_display);
    ::XIconifyWindow(d, window, DefaultScreen(d));
    Flush();
}

void Session::Activate(unsigned long window) {
    Display* d = D(m_display);
    SendClientMessage(d, window, "_NET_ACTIVE_WINDOW", {kFromAPager, CurrentTime}, true);
}

unsigned long Session::FocusedWindow() {
    Window w = 0;
    int revert = 0;
    ::XGetInputFocus(D(m_display), &w, &revert);
    // This can also be None or PointerRoot, which are not windows.
    return w;
}

bool Session::WindowManagerRuns() {
    Display* d = D(m_display);
    return Property(d, DefaultRootWindow(d), "_NET_SUPPORTING_WM_CHECK").has_value();
}

bool Session::RequestWindowState(unsigned long window, bool add, const std::vector<std::string>& states) {
    Display* d = D(m_display);
    long atoms[2] = {0, 0};
    // The message carries two states at most and further ones are ignored. Both halves of a
    // maximise, vertical and horizontal, fit in one request.
    for (size_t i = 0; i < states.size() && i < 2; ++i) atoms[i] = static_cast<long>(::XInternAtom(d, states[i].c_str(), False));
    return SendClientMessage(d, window, "_NET_WM_STATE", {add ? 1L : 0L, atoms[0], atoms[1], kFromAPager}, true);
}

void Session::ResizeWindow(unsigned long window, int w, int h) {
    ::XResizeWindow(D(m_display), window, static_cast<unsigned>(w), static_cast<unsigned>(h));
    Flush();
}

std::optional<WindowInfo> Session::FindWindow(long pid, const std::function<bool(const WindowInfo&)>& match) {
    for (const WindowInfo& w : TopLevelWindows())
        if (w.viewable && (pid <= 0 || w.pid == pid) && (!match || match(w))) return w;
    return std::nullopt;
}

std::optional<WindowInfo> Session::WaitForWindow(long pid, milliseconds timeout,
                                                 const std::function<bool(const WindowInfo&)>& match) {
    std::optional<WindowInfo> found;
    WaitUntil(timeout, [&] {
        found = FindWindow(pid, match);
        return found.has_value();
    });
    return found;
}

void Session::MoveTo(int x, int y) {
    ::XTestFakeMotionEvent(D(m_display), -1, x, y, CurrentTime);
    Flush();
}

void Session::WarpTo(int x, int y) {
    Display* d = D(m_display);
    ::XWarpPointer(d, None, DefaultRootWindow(d), 0, 0, 0, 0, x, y);
    Flush();
}

void Session::Button(int button, bool down) {
    ::XTestFakeButtonEvent(D(m_display), static_cast<unsigned>(button), down, CurrentTime);
    Flush();
}

void Session::Click(int button, milliseconds hold) {
    Button(button, true);
    // A program that samples the buttons once per frame could miss a press and release with no
    // time between them.
    if (hold.count() > 0) std::this_thread::sleep_for(hold);
    Button(button, false);
}

void Session::Key(const std::string& keysym, bool down) {
    Display* d = D(m_display);
    const KeySym sym = ::XStringToKeysym(keysym.c_str());
    const KeyCode code = sym == NoSymbol ? 0 : ::XKeysymToKeycode(d, sym);
    // An unknown name, or one that no key bears, does nothing. Shift is not added: "A" presses the
    // same key as "a".
    if (!code) return;
    ::XTestFakeKeyEvent(d, code, down, CurrentTime);
    Flush();
}

void Session::TapKey(const std::string& keysym, milliseconds hold) {
    Key(keysym, true);
    if (hold.count() > 0) std::this_thread::sleep_for(hold);
    Key(keysym, false);
}

std::pair<int, int> Session::PointerOnRoot() {
    Display* d = D(m_display);
    Window root = 0, child = 0;
    int rx = 0, ry = 0, wx = 0, wy = 0;
    unsigned int mask = 0;
    ::XQueryPointer(d, DefaultRootWindow(d), &root, &child, &rx, &ry, &wx, &wy, &mask);
    return {rx, ry};
}

namespace {
std::optional<Image> Grab(Display* d, int x, int y, int w, int h) {
    const int sw = DisplayWidth(d, DefaultScreen(d));
    const int sh = DisplayHeight(d, DefaultScreen(d));
    // XGetImage fails for an area that leaves the screen, so only the visible part is asked for.
    const int x0 = std::max(0, x), y0 = std::max(0, y);
    const int x1 = std::min(sw, x + w), y1 = std::min(sh, y + h);
    if (x1 <= x0 || y1 <= y0) return std::nullopt;
    XImage* img = ::XGetImage(d, DefaultRootWindow(d), x0, y0, static_cast<unsigned>(x1 - x0),
                              static_cast<unsigned>(y1 - y0), AllPlanes, ZPixmap);
    if (!img) return std::nullopt;
    Image out;
    out.w = w;
    out.h = h;
    // The picture keeps the size asked for, and parts off the screen stay zero.
    out.bgra.assign(static_cast<size_t>(w) * h * 4, 0);
    for (int yy = y0; yy < y1; ++yy)
        for (int xx = x0; xx < x1; ++xx) {
            const unsigned long p = XGetPixel(img, xx - x0, yy - y0);
            // Puts each pixel back at its place in the area asked for: with x = -20, screen column
            // 0 lands in picture column 20.
            uint8_t* q = &out.bgra[(static_cast<size_t>(yy - y) * w + (xx - x)) * 4];
            q[0] = static_cast<uint8_t>(p & 0xFF);
            q[1] = static_cast<uint8_t>((p >> 8) & 0xFF);
            q[2] = static_cast<uint8_t>((p >> 16) & 0xFF);
            q[3] = 255;
        }
    XDestroyImage(img);
    return out;
}
}  // namespace

std::optional<Image> Session::Capture(unsigned long window) {
    auto info = Describe(window);
    if (!info) return std::nullopt;
    ::XSync(D(m_display), False);
    // The picture is taken from the root, so whatever covers the window is in it, as on the
    // screen.
    return Grab(D(m_display), info->x, info->y, info->w, info->h);
}

std::optional<Image> Session::CaptureRoot() {
    Display* d = D(m_display);
    ::XSync(d, False);
    return Grab(d, 0, 0, DisplayWidth(d, DefaultScreen(d)), DisplayHeight(d, DefaultScreen(d)));
}

bool Session::RequestClose(unsigned long window) {
    Display* d = D(m_display);
    // Sent to the window itself, as a window manager does when its close button is pressed. The
    // program may ask first or ignore it.
    return SendClientMessage(d, window, "WM_PROTOCOLS",
                             {static_cast<long>(::XInternAtom(d, "WM_DELETE_WINDOW", False)), CurrentTime}, false);
}

bool Session::ApplyWindowState(unsigned long window, bool maximised, bool fullscreen, int x, int y, int w, int h) {
    Display* d = D(m_display);
    // Sets the state on the window directly, as a window manager would, instead of asking one. The
    // list replaces the old one, so both flags false take away maximised and fullscreen, while
    // focused is set each time.
    std::vector<Atom> state;
    if (maximised) {
        state.push_back(::XInternAtom(d, "_NET_WM_STATE_MAXIMIZED_VERT", False));
        state.push_back(::XInternAtom(d, "_NET_WM_STATE_MAXIMIZED_HORZ", False));
    }
    if (fullscreen) state.push_back(::XInternAtom(d, "_NET_WM_STATE_FULLSCREEN", False));
    state.push_back(::XInternAtom(d, "_NET_WM_STATE_FOCUSED", False));
    ::XChangeProperty(d, window, ::XInternAtom(d, "_NET_WM_STATE", False), XA_ATOM, 32, PropModeReplace,
                      reinterpret_cast<unsigned char*>(state.data()), static_cast<int>(state.size()));
    ::XMoveResizeWindow(d, window, x, y, static_cast<unsigned>(w), static_cast<unsigned>(h));
    Flush();
    return true;
}

bool Session::HintsAllowSize(unsigned long window, int w, int h) {
    XSizeHints hints{};
    long supplied = 0;
    // A window without size hints sets no limit, so any size is allowed.
    if (!::XGetWMNormalHints(D(m_display), window, &hints, &supplied)) return true;
    // The maximum fields mean something only when this flag is set.
    if ((hints.flags & PMaxSize) && (w > hints.max_width || h > hints.max_height)) return false;
    return true;
}

// Xlib keeps requests in a buffer; this sends them and waits until the server has handled them, so
// a following look sees their effect.
void Session::Flush() { ::XSync(D(m_display), False); }

bool WaitUntil(milliseconds timeout, const std::function<bool()>& done, milliseconds step) {
    const auto until = steady_clock::now() + timeout;
    for (;;) {
        // Asked before the clock is looked at, so a zero timeout still gives one try, and there is
        // one more after the last sleep. A slow done can overrun the timeout.
        if (done()) return true;
        if (steady_clock::now() >= until) return false;
        std::this_thread::sleep_for(step);
    }
}

// ---- WindowManager, InputMethod ---------------------------------------------------------------

namespace {
// A home of its own for a desktop program under the work folder.
std::vector<std::string> HomeEnv(const fs::path& home, const std::string& display) {
    std::error_code ec;
    // Separate folders keep the settings of the person running the tests out of the program, and
    // the program out of theirs.
    for (const char* sub : {"config", "data", "cache", "runtime"}) fs::create_directories(home / sub, ec);
    // The XDG rules want the runtime folder open to its owner alone.
    fs::permissions(home / "runtime", fs::perms::owner_all, ec);
    return {"DISPLAY=" + display,
            "HOME=" + home.string(),
            "XDG_CONFIG_HOME=" + (home / "config").string(),
            "XDG_DATA_HOME=" + (home / "data").string(),
            "XDG_CACHE_HOME=" + (home / "cache").string(),
            "XDG_RUNTIME_DIR=" + (home / "runtime").string()};
}

bool WriteText(const fs::path& path, const std::string& text) {
    std::error_code ec;
    fs::create_directories(path.parent_path(), ec);
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
    return static_cast<bool>(out);
}
}  // namespace

bool WindowManager::Start(const std::string& display, const fs::path& workDir) {
    const fs::path home = workDir / "wm";
    if (!m_wm.Start({"openbox", "--sm-disable"}, HomeEnv(home, display), workDir / "openbox.log")) return false;
    Display* d = ::XOpenDisplay(display.c_str());
    if (!d) return false;
    const bool up = WaitUntil(seconds(10), [&] {
        // Also stops waiting when the manager has ended, which the return below then reports as a
        // failure.
        return !m_wm.Running() || Property(d, DefaultRootWindow(d), "_NET_SUPPORTING_WM_CHECK").has_value();
    });
    ::XCloseDisplay(d);
    return up && m_wm.Running();
}

void WindowManager::Stop() { m_wm.Stop(); }

bool InputMethod::Start(const std::string& display, const fs::path& workDir) {
    const fs::path home = workDir / "im";
    std::vector<std::string> env = HomeEnv(home, display);
    const fs::path socket = home / "bus";
    std::error_code ec;
    // A socket file left by an earlier run would make the wait below succeed before the new bus
    // listens.
    fs::remove(socket, ec);
    const std::string address = "unix:path=" + socket.string();
    // A session bus that starts no service of its own accord: asked before it is up, fcitx5
    // would be started a second time by the bus.
    const fs::path busConfig = home / "bus.conf";
    WriteText(busConfig,
              "<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN\"\n"
              " \"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">\n"
              "<busconfig>\n  <type>session</type>\n  <listen>" + address + "</listen>\n"
              "  <auth>EXTERNAL</auth>\n"
              "  <policy context=\"default\">\n    <allow send_destination=\"*\" eavesdrop=\"true\"/>\n"
              "    <allow eavesdrop=\"true\"/>\n    <allow own=\"*\"/>\n  </policy>\n</busconfig>\n");
    // With --nofork the daemon stays our direct child, so Process can watch and stop it.
    if (!m_bus.Start({"dbus-daemon", "--config-file=" + busConfig.string(), "--nofork", "--nopidfile"}, env,
                     workDir / "dbus.log"))
        return false;
    if (!WaitUntil(seconds(10), [&] { return !m_bus.Running() || fs::exists(socket, ec); }) || !m_bus.Running())
        return false;
    // Added once the bus is up, for both fcitx5 and the remote that asks after it.
    env.push_back("DBUS_SESSION_BUS_ADDRESS=" + address);
    // The first group holds the keyboard and Anthy, Anthy the default, and a new text field
    // starts with it switched on (as a player's desktop has it once set up).
    const fs::path conf = home / "config" / "fcitx5";
    WriteText(conf / "profile",
              "[Groups/0]\nName=Default\nDefault Layout=us\nDefaultIM=anthy\n\n"
              "[Groups/0/Items/0]\nName=keyboard-us\nLayout=\n\n"
              "[Groups/0/Items/1]\nName=anthy\nLayout=\n\n"
              "[GroupOrder]\n0=Default\n");
    WriteText(conf / "config", "[Behavior]\nActiveByDefault=True\nShareInputState=No\n");
    if (!m_im.Start({"fcitx5", "--keep"}, env, workDir / "fcitx5.log")) return false;
    // Up once it answers on the bus.
    const bool up = WaitUntil(seconds(15), [&] {
        if (!m_im.Running()) return true;
        Process remote;
        // Each try empties the remote's log, so the output read below belongs to this try alone.
        // As a try costs a process, they are spaced wider than the default step.
        if (!remote.Start({"fcitx5-remote"}, env, workDir / "fcitx5-remote.log")) return false;
        const auto status = remote.Wait(seconds(3));
        const std::string out = remote.Output();
        // A remote that timed out, died by a signal or printed something else is no answer yet.
        return status && WIFEXITED(*status) && !out.empty() && out[0] >= '0' && out[0] <= '2';
    }, milliseconds(200));
    if (!up || !m_im.Running()) return false;
    // Filled only after everything answers. These variables lead X and SDL programs to this input
    // method and its bus.
    m_env = {"DBUS_SESSION_BUS_ADDRESS=" + address, "XMODIFIERS=@im=fcitx", "SDL_IM_MODULE=fcitx"};
    return true;
}

void InputMethod::Stop() {
    // The input method goes first, since it still talks over the bus while it ends.
    m_im.Stop();
    m_bus.Stop();
    m_env.clear();
}

}  // namespace xdrive
