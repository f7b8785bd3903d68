// The save screen's comment field and the X clipboard, in the real program under an Xvfb of its
// own: a selection owner of the test's own holds a Japanese text on CLIPBOARD; the player opens
// the save screen with Z, clicks a row, pastes with Ctrl+V over the default comment and saves;
// the slot file holds the pasted text cut to 31 bytes on a character boundary, in Shift-JIS, as
// the save tool reads it. Then Ctrl+A and Ctrl+C in the field put its text on CLIPBOARD, where
// the test reads it back. A zeroed slot file lies beside, listed as damaged and kept; loading it
// is refused with the slot reader's box, after which the dialog can be left. The two tests run
// in order on one program.
#include <gtest/gtest.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "RealProgramRun.h"
#include "XDrive.h"

namespace fs = std::filesystem;
using namespace std::chrono;
using namespace std::chrono_literals;

namespace {

using namespace realprogram;

// A text on the CLIPBOARD selection, served by a connection of the test's own as any program's
// copy is: TARGETS, UTF8_STRING and STRING are answered until the owner goes.
class ClipboardOwner {
public:
    ~ClipboardOwner() {
        m_stop = true;
        if (m_thread.joinable()) m_thread.join();
        if (m_display) ::XCloseDisplay(m_display);
    }
    bool Start(const std::string& display, const std::string& utf8) {
        m_text = utf8;
        m_display = ::XOpenDisplay(display.c_str());
        if (!m_display) return false;
        m_window = ::XCreateSimpleWindow(m_display, DefaultRootWindow(m_display), 0, 0, 1, 1, 0, 0, 0);
        m_clipboard = ::XInternAtom(m_display, "CLIPBOARD", False);
        m_utf8 = ::XInternAtom(m_display, "UTF8_STRING", False);
        m_targets = ::XInternAtom(m_display, "TARGETS", False);
        ::XSetSelectionOwner(m_display, m_clipboard, m_window, CurrentTime);
        if (::XGetSelectionOwner(m_display, m_clipboard) != m_window) return false;
        ::XFlush(m_display);
        m_thread = std::thread([this] { Serve(); });
        return true;
    }
    int Served() const { return m_served; }

private:
    void Serve() {
        pollfd p{ConnectionNumber(m_display), POLLIN, 0};
        while (!m_stop) {
            if (::XPending(m_display) == 0) {
                ::poll(&p, 1, 20);
                continue;
            }
            XEvent e;
            ::XNextEvent(m_display, &e);
            if (e.type != SelectionRequest) continue;
            const XSelectionRequestEvent& r = e.xselectionrequest;
            XEvent reply{};
            reply.xselection.type = SelectionNotify;
            reply.xselection.requestor = r.requestor;
            reply.xselection.selection = r.selection;
            reply.xselection.target = r.target;
            reply.xselection.time = r.time;
            const Atom property = r.property != None ? r.property : r.target;
            reply.xselection.property = property;
            if (r.target == m_targets) {
                Atom offered[] = {m_targets, m_utf8, XA_STRING};
                ::XChangeProperty(m_display, r.requestor, property, XA_ATOM, 32, PropModeReplace,
                                  reinterpret_cast<unsigned char*>(offered), 3);
            } else if (r.target == m_utf8 || r.target == XA_STRING) {
                ::XChangeProperty(m_display, r.requestor, property, r.target, 8, PropModeReplace,
                                  reinterpret_cast<const unsigned char*>(m_text.data()), static_cast<int>(m_text.size()));
                ++m_served;
            } else {
                reply.xselection.property = None;
            }
            ::XSendEvent(m_display, r.requestor, False, NoEventMask, &reply);
            ::XFlush(m_display);
        }
    }

    Display* m_display = nullptr;
    Window m_window = 0;
    Atom m_clipboard = 0, m_utf8 = 0, m_targets = 0;
    std::string m_text;
    std::thread m_thread;
    std::atomic<bool> m_stop{false};
    std::atomic<int> m_served{0};
};

// What CLIPBOARD holds as UTF-8, asked of its owner as a pasting program asks; nullopt when
// nobody answers in time.
std::optional<std::string> ReadClipboard(const std::string& display) {
    std::unique_ptr<Display, int (*)(Display*)> d(::XOpenDisplay(display.c_str()), ::XCloseDisplay);
    if (!d) return std::nullopt;
    const Window w = ::XCreateSimpleWindow(d.get(), DefaultRootWindow(d.get()), 0, 0, 1, 1, 0, 0, 0);
    const Atom clipboard = ::XInternAtom(d.get(), "CLIPBOARD", False);
    const Atom utf8 = ::XInternAtom(d.get(), "UTF8_STRING", False);
    const Atom into = ::XInternAtom(d.get(), "IXA_TEST_PASTE", False);
    ::XConvertSelection(d.get(), clipboard, utf8, into, w, CurrentTime);
    ::XFlush(d.get());
    const auto until = steady_clock::now() + 3s;
    while (steady_clock::now() < until) {
        XEvent e;
        if (!::XCheckTypedWindowEvent(d.get(), w, SelectionNotify, &e)) {
            std::this_thread::sleep_for(10ms);
            continue;
        }
        if (e.xselection.property == None) return std::nullopt;
        Atom type = 0;
        int format = 0;
        unsigned long n = 0, left = 0;
        unsigned char* data = nullptr;
        if (::XGetWindowProperty(d.get(), w, into, 0, 1 << 16, True, AnyPropertyType, &type, &format, &n, &left, &data) !=
            Success)
            return std::nullopt;
        std::string text(reinterpret_cast<char*>(data), n);
        ::XFree(data);
        return text;
    }
    return std::nullopt;
}

// What the save tool prints of a slot file.
std::string Dump(const fs::path& slot) {
    const fs::path tool = FromEnv("IXA_SAVE_TOOL", FromEnv("IXA_GAME_DIR", "bin") / "ixa-save");
    const std::string command = "'" + tool.string() + "' dump '" + slot.string() + "' 2>&1";
    std::string out;
    if (FILE* p = ::popen(command.c_str(), "r")) {
        char buf[4096];
        size_t n;
        while ((n = std::fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
        ::pclose(p);
    }
    return out;
}

std::vector<char> FileBytes(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class RealProgramPaste : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        s = new Shared;
        s->work = fs::temp_directory_path() / ("ixa-realpaste-" + std::to_string(::getpid()));
        s->failure = OpenDesk(s->work, s->xvfb, s->x);
        if (!s->failure.empty()) return;
        s->game = CopyGame(s->work / "game");
        // No.02 holds a save that was lost (zeroed).
        fs::create_directories(s->game / "save");
        s->zeroed = s->game / "save" / "file02.dat";
        std::ofstream(s->zeroed, std::ios::binary) << std::string(4096, '\0');
        s->run = std::make_unique<ProgramRun>(s->work / "play", s->xvfb.Name());
        s->failure = StartProgram(*s->run, s->x, s->game, s->window);
        if (!s->failure.empty()) return;
    }
    static void TearDownTestSuite() {
        if (!s) return;
        CloseDesk(s->run, s->x, s->xvfb, s->work);
        delete s;
        s = nullptr;
    }
    void SetUp() override { ASSERT_TRUE(s->failure.empty()) << s->failure; }

    static void PointAt(int vx, int vy) {
        auto [x, y] = RootOfPicture(s->x, s->window.id, vx, vy);
        s->x.MoveTo(x, y);
    }
    static xdrive::Image Picture() { return PictureOf(s->x, s->window.id); }
    static void Shot(const xdrive::Image& img, const std::string& name) { WriteShot(img, name); }
    static xdrive::Image Settled(milliseconds quiet = 500ms, milliseconds timeout = 10s) {
        return SettledPicture(Picture, quiet, timeout);
    }
    static void CtrlTap(const std::string& key) {
        s->x.Key("Control_L", true);
        std::this_thread::sleep_for(40ms);
        s->x.TapKey(key);
        std::this_thread::sleep_for(40ms);
        s->x.Key("Control_L", false);
    }
    // The dialog's box over the rows.
    static bool DialogShown(const xdrive::Image& p, const xdrive::Image& screen) {
        return p.CountDifferent(screen, 172, 126, 1016, 408) > 200000;
    }

    struct Shared {
        fs::path work, game, zeroed;
        xdrive::Xvfb xvfb;
        xdrive::Session x;
        std::unique_ptr<ProgramRun> run;
        xdrive::WindowInfo window;
        std::string failure;
    };
    static Shared* s;
};
RealProgramPaste::Shared* RealProgramPaste::s = nullptr;

TEST_F(RealProgramPaste, CtrlVPastesTheClipboardIntoTheCommentCutTo31BytesAndTheSlotHoldsIt) {
    // The title, then the story's first page (はじめから in the menus' window).
    PointAt(640, 300);
    ASSERT_TRUE(xdrive::WaitUntil(25s, [] {
        xdrive::Image p = Picture();
        return !p.bgra.empty() && WhitePixels(p, 430, 398, 160, 28) > 20;
    })) << "the title's menu";
    Settled(600ms);
    PointAt(480, 412);
    std::this_thread::sleep_for(300ms);
    s->x.Click(1, 80ms);
    std::this_thread::sleep_for(1500ms);
    PointAt(640, 300);
    const xdrive::Image firstPage = Settled(800ms, 15s);
    Shot(firstPage, "paste-first-page");

    // 22 kana, 44 bytes: the paste keeps the first 15 (30 bytes; the 16th would end at byte 32).
    const std::string pasted = "ながれぼしをかぞえたよるのことをおぼえている";
    const std::string kept = "ながれぼしをかぞえたよるのこと";
    ClipboardOwner owner;
    ASSERT_TRUE(owner.Start(s->xvfb.Name(), pasted)) << "the test owns CLIPBOARD";

    s->x.TapKey("z");
    if (!xdrive::WaitUntil(5s, [&] { return Picture().CountDifferent(firstPage, 0, 0, 1280, 720) > 600000; })) {
        Shot(Picture(), "paste-no-save-screen");
        FAIL() << "Z opens the save screen";
    }
    PointAt(1100, 400);
    xdrive::Image screen = Settled();
    Shot(screen, "paste-save-screen");
    // The zeroed No.02 says it is damaged: light red text on its comment line.
    int red = 0;
    for (int y = 96 + 60 + 26; y < 96 + 60 + 50; ++y)
        for (int x = 774; x < 1160; ++x) {
            auto c = screen.At(x, y);
            if (c.r > 200 && c.g < 190 && c.b < 190 && c.r > c.g + 50) ++red;
        }
    EXPECT_GT(red, 100) << "No.02 is listed as damaged";

    // No.01: the dialog with its field, the default comment selected; Ctrl+V replaces it.
    PointAt(944, 96 + 28);
    std::this_thread::sleep_for(300ms);
    s->x.Click(1, 80ms);
    ASSERT_TRUE(xdrive::WaitUntil(5s, [&] { return DialogShown(Picture(), screen); })) << "the save dialog";
    Settled(400ms);
    CtrlTap("v");
    ASSERT_TRUE(xdrive::WaitUntil(3s, [&] { return owner.Served() > 0; })) << "the program asked the clipboard's owner";
    std::this_thread::sleep_for(300ms);
    xdrive::Image dialog = Settled(400ms);
    Shot(dialog, "paste-dialog");
    EXPECT_GT(WhitePixels(dialog, 392, 340, 480, 32), 400) << "the pasted text in the field";

    // Ctrl+A, Ctrl+C: the field's text goes onto CLIPBOARD (the program owns it now).
    CtrlTap("a");
    CtrlTap("c");
    std::this_thread::sleep_for(200ms);
    EXPECT_EQ(ReadClipboard(s->xvfb.Name()), std::optional<std::string>(kept)) << "what Ctrl+C copied";

    // Tab leaves the field; yes saves No.01.
    s->x.TapKey("Tab");
    std::this_thread::sleep_for(200ms);
    PointAt(560, 405);
    std::this_thread::sleep_for(150ms);
    PointAt(576, 410);
    std::this_thread::sleep_for(300ms);
    s->x.Click(1, 80ms);
    const fs::path slot = s->game / "save" / "file01.dat";
    ASSERT_TRUE(xdrive::WaitUntil(5s, [&] { return fs::exists(slot); })) << "No.01 saved; the program's output:\n"
                                                                          << s->run->Output();
    std::this_thread::sleep_for(500ms);
    Shot(Settled(), "paste-saved");
    const std::string dump = Dump(slot);
    EXPECT_NE(dump.find("comment \"" + kept + "\"\n"), std::string::npos) << dump;
    EXPECT_EQ(FileBytes(s->zeroed), std::vector<char>(4096, '\0')) << "the damaged No.02 is kept as it was";
    // No.01 carries the newest mark now; on page 2 nothing of it stays beside the first row.
    PointAt(710 + 48 + 24, 41 + 24);
    std::this_thread::sleep_for(300ms);
    s->x.Click(1, 80ms);
    PointAt(1100, 560);
    const xdrive::Image page2 = Settled();
    Shot(page2, "paste-page-two");
    EXPECT_EQ(page2.CountDifferent(screen, 1224, 96, 40, 60), 0) << "the strip right of the first row is the back picture";
    // The right button leaves the screen.
    PointAt(640, 300);
    s->x.Click(3, 80ms);
}

TEST_F(RealProgramPaste, LoadingTheDamagedSlotIsRefusedAndTheDialogCanBeLeft) {
    PointAt(640, 300);
    const xdrive::Image story = Settled(600ms);
    const std::string before = s->run->Output();
    s->x.TapKey("x");
    ASSERT_TRUE(xdrive::WaitUntil(5s, [&] { return Picture().CountDifferent(story, 0, 0, 1280, 720) > 600000; }))
        << "X opens the load screen";
    PointAt(1100, 400);
    const xdrive::Image screen = Settled();
    PointAt(944, 96 + 60 + 28);  // No.02
    std::this_thread::sleep_for(300ms);
    s->x.Click(1, 80ms);
    ASSERT_TRUE(xdrive::WaitUntil(5s, [&] { return DialogShown(Picture(), screen); })) << "a damaged row opens the dialog";
    Settled(400ms);
    PointAt(560, 405);
    std::this_thread::sleep_for(150ms);
    PointAt(576, 410);  // yes
    std::this_thread::sleep_for(300ms);
    s->x.Click(1, 80ms);
    ASSERT_TRUE(AnswerBox(s->x, *s->run, "警告", "データがセーブされていません。", "damaged-load-box", before.size()))
        << "the slot reader's box is shown and answered";
    std::this_thread::sleep_for(500ms);
    const xdrive::Image after = Settled();
    Shot(after, "damaged-load-after-box");
    EXPECT_TRUE(DialogShown(after, screen)) << "the dialog stays after the refused load";
    // No leaves the dialog, the right button the screen.
    PointAt(740, 405);
    std::this_thread::sleep_for(150ms);
    PointAt(748, 410);
    std::this_thread::sleep_for(300ms);
    s->x.Click(1, 80ms);
    EXPECT_TRUE(xdrive::WaitUntil(3s, [&] { return !DialogShown(Picture(), screen); })) << "no leaves the dialog";
    PointAt(640, 300);
    std::this_thread::sleep_for(200ms);
    s->x.Click(3, 80ms);
    EXPECT_TRUE(xdrive::WaitUntil(5s, [&] { return Picture().CountDifferent(story, 0, 0, 1280, 720) < 20000; }))
        << "the right button leaves the load screen to the story";
    EXPECT_EQ(FileBytes(s->zeroed), std::vector<char>(4096, '\0')) << "the damaged No.02 is kept as it was";
}

}  // namespace
