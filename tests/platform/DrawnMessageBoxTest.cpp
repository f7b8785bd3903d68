#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <thread>

#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "platform/DrawnMessageBox.h"
#include "platform/MessageBox.h"
#include "platform/Services.h"
#include "platform/TextCodec.h"
#include "platform/TerminationSignals.h"
#include "platform/sdl/SdlMessageBox.h"
#include "support/FakeInput.h"
#include "support/FakeDisplay.h"
#include "support/FakeFontEngine.h"

using namespace platform;
using testing_support::FakeDisplay;
using testing_support::FakeFontEngine;

namespace {

// The picture lies unscaled at the client origin, so client and picture coordinates are the same
// wherever this layout is used.
const PresentLayout kFull{{0, 0, kVirtualW, kVirtualH}, false, {}};

Msg Key(unsigned vk) { return {WM_KEYDOWN, vk, 0}; }
Point Centre(const Rect& r) { return {(r.left + r.right) / 2, (r.top + r.bottom) / 2}; }
// The point is in client coordinates, packed into lParam as in a real mouse message; the box must
// map it back through the layout.
Msg Mouse(uint32_t id, Point client) { return {id, 0, MakeLParam(client.x, client.y)}; }

// Stops at the first answer, so messages after it never reach the box. Without an answer the box
// keeps its focus and press state, and a test can feed it again.
std::optional<int> Feed(DrawnMessageBox& box, const std::vector<Msg>& msgs, const PresentLayout& layout = kFull) {
    for (const Msg& m : msgs)
        if (auto a = box.Handle(m, layout)) return a;
    return std::nullopt;
}

// Reads a tightly packed picture of 4-byte pixels stored blue, green, red, and returns 0xRRGGBB
// without the fourth byte: 0x30, 0x60, 0x90 gives 0x906030. The position is not checked against
// the picture's bounds.
uint32_t Pixel(const std::vector<uint8_t>& pic, int x, int y) {
    const uint8_t* p = &pic[(static_cast<size_t>(y) * kVirtualW + static_cast<size_t>(x)) * 4];
    return static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[1]) << 8 | p[0];
}

}  // namespace

TEST(DrawnMessageBox, FlagsGiveTheirButtonsAndAnswers) {
    struct Case {
        unsigned flags;
        std::vector<std::string> labels;
        std::vector<int> answers;
        int enter;
        int escape;
    };
    const std::vector<Case> cases = {
        {MB_OK, {"OK"}, {IDOK}, IDOK, IDOK},
        {MB_OK | MB_ICONEXCLAMATION, {"OK"}, {IDOK}, IDOK, IDOK},
        {MB_OKCANCEL, {"OK", "キャンセル"}, {IDOK, IDCANCEL}, IDOK, IDCANCEL},
        {MB_YESNO | MB_ICONQUESTION, {"はい", "いいえ"}, {IDYES, IDNO}, IDYES, IDNO},
    };
    FakeFontEngine fonts;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.flags);
        const BoxButtons b = ButtonsForFlags(c.flags);
        // Fatal on a mismatch, because the loop below indexes the buttons by the number of labels.
        ASSERT_EQ(b.buttons.size(), c.labels.size());
        for (size_t i = 0; i < c.labels.size(); ++i) {
            EXPECT_EQ(b.buttons[i].labelSjis, Utf8ToCp932(c.labels[i]));
            EXPECT_EQ(b.buttons[i].answer, c.answers[i]);
        }
        // A new box for each way of closing, so that no answer depends on what an earlier message
        // did.
        DrawnMessageBox enter("t", "x", c.flags, &fonts);
        EXPECT_EQ(Feed(enter, {Key(VK_RETURN)}), c.enter);
        DrawnMessageBox escape("t", "x", c.flags, &fonts);
        EXPECT_EQ(Feed(escape, {Key(VK_ESCAPE)}), c.escape);
        DrawnMessageBox close("t", "x", c.flags, &fonts);
        // Closing the window counts as Escape. With only an OK button there is nothing to cancel,
        // so both give IDOK.
        EXPECT_EQ(Feed(close, {{WM_CLOSE, 0, 0}}), c.escape);
        DrawnMessageBox sysClose("t", "x", c.flags, &fonts);
        EXPECT_EQ(Feed(sysClose, {{WM_SYSCOMMAND, SC_CLOSE, 0}}), c.escape);
    }
}

// Focus starts on the first button, here Yes. With two buttons, Left from index 0 wraps to index 1
// (No), and two Tabs come back to Yes.
TEST(DrawnMessageBox, KeysMoveTheFocusAndEnterPressesIt) {
    FakeFontEngine fonts;
    struct Case {
        std::vector<unsigned> keys;
        int answer;
    };
    const std::vector<Case> cases = {
        {{VK_RIGHT, VK_RETURN}, IDNO},
        {{VK_RIGHT, VK_LEFT, VK_RETURN}, IDYES},
        {{VK_LEFT, VK_RETURN}, IDNO},  // wraps round
        {{VK_TAB, VK_TAB, VK_RETURN}, IDYES},
        {{VK_SPACE, 'A', VK_DOWN, VK_RETURN}, IDYES},  // other keys do nothing
    };
    for (const Case& c : cases) {
        DrawnMessageBox box("t", "x", MB_YESNO, &fonts);
        std::vector<Msg> msgs;
        for (unsigned k : c.keys) msgs.push_back(Key(k));
        EXPECT_EQ(Feed(box, msgs), c.answer);
    }
    DrawnMessageBox box("t", "x", MB_YESNO, &fonts);
    // Right moves the focus to index 1, but releasing Enter must not press it: only the key going
    // down answers.
    EXPECT_FALSE(Feed(box, {Key(VK_RIGHT), {WM_KEYUP, VK_RETURN, 0}, {WM_MOUSEMOVE, 0, 0}}));
    EXPECT_EQ(box.Focus(), 1u);
    // Reading the change flag also clears it, so a second read without new input is false.
    EXPECT_TRUE(box.TakeChanged());
    EXPECT_FALSE(box.TakeChanged());
}

TEST(DrawnMessageBox, AClickOnAButtonAnswersInClientCoordinates) {
    FakeFontEngine fonts;
    DrawnMessageBox probe("t", "x", MB_OKCANCEL, &fonts);
    const Point ok = Centre(probe.ButtonRect(0));
    const Point cancel = Centre(probe.ButtonRect(1));
    EXPECT_EQ(probe.HitTest(ok), 0u);
    EXPECT_EQ(probe.HitTest(cancel), 1u);
    // One pixel inside the frame's corner belongs to the box but to no button.
    EXPECT_FALSE(probe.HitTest({probe.Frame().left + 1, probe.Frame().top + 1}));

    // The picture drawn at half size, 100 pixels in from the left of the client area.
    const PresentLayout half{Rect::FromXYWH(100, 0, kVirtualW / 2, kVirtualH / 2), false, {}};
    // Picture to client, the inverse of what the box has to do: picture (200, 100) becomes client
    // (200, 50). The halving can lose one picture pixel, which does not matter at a button's
    // centre.
    const auto client = [&](Point p) { return Point{100 + p.x / 2, p.y / 2}; };
    {
        DrawnMessageBox box("t", "x", MB_OKCANCEL, &fonts);
        EXPECT_EQ(Feed(box, {Mouse(WM_LBUTTONDOWN, client(cancel)), Mouse(WM_LBUTTONUP, client(cancel))}, half), IDCANCEL);
    }
    {
        // Let go over another button, or pressed outside: no answer.
        DrawnMessageBox box("t", "x", MB_OKCANCEL, &fonts);
        EXPECT_FALSE(Feed(box, {Mouse(WM_LBUTTONDOWN, client(cancel)), Mouse(WM_LBUTTONUP, client(ok))}, half));
        // Client (0, 0) is left of the picture, which starts at x = 100, so the press hits nothing
        // and the release on OK does not count as a click.
        EXPECT_FALSE(Feed(box, {Mouse(WM_LBUTTONDOWN, {0, 0}), Mouse(WM_LBUTTONUP, client(ok))}, half));
        // The same box still answers a full click, so the two broken clicks above left no stale
        // press behind.
        EXPECT_EQ(Feed(box, {Mouse(WM_LBUTTONDOWN, client(ok)), Mouse(WM_LBUTTONUP, client(ok))}, half), IDOK);
    }
    {
        // Hovering changes the look only when it moves onto or off a button.
        DrawnMessageBox box("t", "x", MB_OKCANCEL, &fonts);
        Feed(box, {Mouse(WM_MOUSEMOVE, client(ok))}, half);
        EXPECT_TRUE(box.TakeChanged());
        // One client pixel is two picture pixels at this scale, still well inside OK, so no redraw
        // is asked for.
        Feed(box, {Mouse(WM_MOUSEMOVE, {client(ok).x + 1, client(ok).y})}, half);
        EXPECT_FALSE(box.TakeChanged());
        std::vector<uint8_t> hovered(static_cast<size_t>(kVirtualW) * kVirtualH * 4, 0);
        box.Draw(hovered);
        Feed(box, {Mouse(WM_MOUSEMOVE, {0, 0})}, half);
        EXPECT_TRUE(box.TakeChanged());
        std::vector<uint8_t> plain(hovered.size(), 0);
        box.Draw(plain);
        const Rect r = box.ButtonRect(0);
        // Four pixels in from the corner is past the edge and shows the button's face. The two
        // drawings are compared with each other, so the test does not depend on the exact colours.
        EXPECT_NE(Pixel(hovered, r.left + 4, r.top + 4), Pixel(plain, r.left + 4, r.top + 4));
    }
}

TEST(DrawnMessageBox, LongTextIsBrokenAtLineEndsAndWrapped) {
    FakeFontEngine fonts;
    const std::string one = Utf8ToCp932("終了してもよろしいですか？");
    DrawnMessageBox single("t", one, MB_OK, &fonts);
    DrawnMessageBox twoLines("t", one + "\r\n" + one, MB_OK, &fonts);
    // The CR LF pair must count as one break and add no width: two equal lines are as wide as one,
    // only taller.
    EXPECT_EQ(twoLines.Frame().Width(), single.Frame().Width());
    EXPECT_GT(twoLines.Frame().Height(), single.Frame().Height());
    std::string longText;
    for (int i = 0; i < 10; ++i) longText += one;  // 130 characters of 20 pixels
    DrawnMessageBox wrapped("t", longText, MB_OK, &fonts);
    EXPECT_LE(wrapped.Frame().Width(), kVirtualW);
    // 130 characters of 20 pixels are 2600 pixels in one line. Being taller than the two-line box
    // shows that the text was wrapped and not just cut at the picture's width.
    EXPECT_GT(wrapped.Frame().Height(), twoLines.Frame().Height());
    // Without fonts the box still has its buttons.
    DrawnMessageBox bare("t", one, MB_YESNO, nullptr);
    EXPECT_EQ(bare.ButtonCount(), 2u);
    EXPECT_EQ(Feed(bare, {Key(VK_ESCAPE)}), IDNO);
}

namespace {

// A window showing a flat picture, with a present already made.
struct ShownWindow {
    // The order matters: the presenter needs the window, and the picture must be uploaded before
    // it is presented. This leaves one whole-picture upload and one present on record, which later
    // checks allow for by starting at upload 1 and counting this present.
    ShownWindow() {
        display.OpenWindow("IXA", {});
        display.CreatePresenter();
        picture.assign(static_cast<size_t>(kVirtualW) * kVirtualH * 4, 0);
        for (size_t i = 0; i < picture.size(); i += 4) {
            picture[i] = 0x30;
            picture[i + 1] = 0x60;
            picture[i + 2] = 0x90;
            picture[i + 3] = 0xFF;
        }
        display.UploadPicture({picture.data(), kVirtualW * 4, kVirtualW, kVirtualH}, {0, 0, kVirtualW, kVirtualH}, {0, 0});
        display.Present(kFull);
    }
    FakeDisplay display;
    FakeFontEngine fonts;
    std::vector<uint8_t> picture;
};

}  // namespace

TEST(DrawnMessageBox, ShowsOverTheWindowsPictureUntilAnsweredAndPutsItBack) {
    ShownWindow w;
    const std::string caption = Utf8ToCp932("確認");
    const std::string text = Utf8ToCp932("終了してもよろしいですか？");
    const DrawnMessageBox probe(caption, text, MB_OKCANCEL, &w.fonts);
    const Rect frame = probe.Frame();
    const Rect ok = probe.ButtonRect(0);
    const Rect cancel = probe.ButtonRect(1);

    std::vector<std::vector<uint8_t>> seen;
    int waits = 0;
    const auto wait = [&] {
        seen.push_back(w.display.Presented());
        // The player looks first, then moves onto Cancel, then presses Enter on it.
        if (waits == 1) w.display.QueueEvent(Mouse(WM_MOUSEMOVE, Centre(cancel)));
        if (waits == 2) w.display.QueueEvent(Key(VK_TAB));
        if (waits == 3) w.display.QueueEvent(Key(VK_RETURN));
        ++waits;
        return true;
    };
    EXPECT_EQ(RunDrawnMessageBox(w.display, &w.fonts, caption, text, MB_OKCANCEL, wait), IDCANCEL);
    EXPECT_EQ(waits, 4);

    const std::vector<uint8_t>& first = seen[0];
    const uint32_t back = 0x906030;
    EXPECT_EQ(Pixel(first, frame.left - 1, frame.top), back);
    EXPECT_EQ(Pixel(first, frame.right, frame.bottom - 1), back);
    EXPECT_EQ(Pixel(first, frame.left, frame.top), 0x404040u);     // border
    EXPECT_EQ(Pixel(first, frame.left + 5, frame.top + 5), 0x1F3F7Fu);  // title bar
    EXPECT_EQ(Pixel(first, frame.left + 3, frame.bottom - 3), 0xF0F0F0u);  // body
    // The caption's first character in white, the text's in black (the fake glyph fills its box).
    EXPECT_EQ(Pixel(first, frame.left + 12, frame.top + 12), 0xFFFFFFu);
    EXPECT_EQ(Pixel(first, frame.left + 18, frame.top + 30 + 16 + 10), 0x000000u);
    // OK has the focus (its edge is thicker and blue), Cancel not.
    EXPECT_EQ(Pixel(first, ok.left + 1, ok.top + 1), 0x0078D7u);
    EXPECT_EQ(Pixel(first, cancel.left + 1, cancel.top + 1), 0xE1E1E1u);
    EXPECT_EQ(Pixel(first, cancel.left + 2, cancel.top + 2), 0xE1E1E1u);
    // Hovered Cancel lightens; after Tab it has the focus.
    EXPECT_EQ(Pixel(seen[2], cancel.left + 4, cancel.top + 4), 0xE5F1FBu);
    EXPECT_EQ(Pixel(seen[3], cancel.left + 1, cancel.top + 1), 0x0078D7u);
    EXPECT_EQ(Pixel(seen[3], ok.left, ok.top), 0xADADADu);
    EXPECT_EQ(Pixel(seen[3], ok.left + 1, ok.top + 1), 0xE1E1E1u);
    // Only the box's rectangle was sent, and the picture is back as it was.
    for (size_t i = 1; i < w.display.uploads.size(); ++i) EXPECT_EQ(w.display.uploads[i], frame);
    EXPECT_EQ(w.display.Presented(), w.picture);
    EXPECT_EQ(w.display.presents.back().dest, kFull.dest);
}

TEST(DrawnMessageBox, ARepaintOrALostRendererDrawsTheBoxAgain) {
    ShownWindow w;
    const DrawnMessageBox probe("t", "x", MB_OK, &w.fonts);
    const Rect frame = probe.Frame();
    int waits = 0;
    std::vector<uint8_t> afterLoss;
    const auto wait = [&] {
        if (waits == 0) {
            w.display.LoseDevice();
            w.display.QueueEvent({WM_PAINT, 0, 0});
        }
        if (waits == 1) {
            afterLoss = w.display.Presented();
            w.display.QueueEvent({WM_CLOSE, 0, 0});
        }
        ++waits;
        return true;
    };
    EXPECT_EQ(RunDrawnMessageBox(w.display, &w.fonts, "t", "x", MB_OK, wait), IDOK);
    ASSERT_FALSE(afterLoss.empty());
    EXPECT_EQ(Pixel(afterLoss, frame.left + 3, frame.bottom - 3), 0xF0F0F0u);
    EXPECT_EQ(Pixel(afterLoss, 0, 0), 0x906030u);
    EXPECT_GE(w.display.resets, 1);
}

namespace {

// Unsets a variable of the environment for one test.
class EnvUnset {
public:
    // The value is copied before unsetenv, which may invalidate the pointer from getenv. An empty
    // optional means the variable was not set, which differs from being set to an empty string.
    explicit EnvUnset(const char* name) : m_name(name) {
        if (const char* v = std::getenv(name)) m_saved = v;
        unsetenv(name);
    }
    ~EnvUnset() {
        if (m_saved) setenv(m_name, m_saved->c_str(), 1);
    }
    // A copy would restore the variable when it went out of scope, perhaps in the middle of the
    // test.
    EnvUnset(const EnvUnset&) = delete;
    EnvUnset& operator=(const EnvUnset&) = delete;

private:
    // Only the pointer is kept, so the name must outlive this object; a string literal does.
    const char* m_name;
    std::optional<std::string> m_saved;
};

}  // namespace

// The program's boxes on the registered display: in the game window, shown for the box when it
// is hidden; without it, in a window of the box's own.
class SdlMessageBoxTest : public ::testing::Test {
protected:
    void SetUp() override {
        saved = GetServices();
        Services s = saved;
        s.display = &w.display;
        s.fonts = &w.fonts;
        SetServices(s);
        InstallTerminationSignals();
    }
    void TearDown() override {
        InstallTerminationSignals();  // no request left for the next test
        SetServices(saved);
    }
    // Without a display server SDL has nothing to wait on; the box must not need one.
    const EnvUnset noX{"DISPLAY"};
    const EnvUnset noWayland{"WAYLAND_DISPLAY"};
    Services saved;
    ShownWindow w;
    SdlMessageBox boxes;
};

TEST_F(SdlMessageBoxTest, TheBoxInTheGameWindowAnswersTheKeysItShows) {
    struct Case {
        bool visible;
        unsigned flags;
        std::vector<Msg> events;
        int answer;
    } cases[] = {
        {true, MB_YESNO, {Key(VK_RETURN)}, IDYES},
        {true, MB_YESNO, {Key(VK_ESCAPE)}, IDNO},
        {true, MB_OKCANCEL, {Key(VK_TAB), Key(VK_RETURN)}, IDCANCEL},
        {true, MB_OK, {{WM_CLOSE, 0, 0}}, IDOK},
        // The program is starting and its window is still hidden: it is shown for the box.
        {false, MB_OK | MB_ICONEXCLAMATION, {Key(VK_RETURN)}, IDOK},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.answer);
        w.display.ShowWindow(c.visible ? ShowCmd::Show : ShowCmd::Hide);
        w.display.shows.clear();
        const int raises = w.display.raises;
        const size_t presents = w.display.presents.size();
        for (const Msg& m : c.events) w.display.QueueEvent(m);
        EXPECT_EQ(boxes.Show(Utf8ToCp932("確認"), Utf8ToCp932("終了してもよろしいですか？"), c.flags), c.answer);
        EXPECT_GE(w.display.presents.size(), presents + 2) << "the box, then the picture back";
        EXPECT_GT(w.display.raises, raises) << "the window comes to the front and takes the keys";
        if (c.visible)
            EXPECT_TRUE(w.display.shows.empty());
        else
            EXPECT_EQ(w.display.shows, (std::vector<ShowCmd>{ShowCmd::Show, ShowCmd::Hide}));
        EXPECT_TRUE(w.display.open);
    }
    EXPECT_FALSE(w.fonts.rendered.empty());
}

// What the player pressed while the box was up (counted as it came) was the box's: the game
// that reads its input after the box sees none of it, so a click on OK does not also click the
// story behind it.
TEST_F(SdlMessageBoxTest, TheKeysAndClicksGivenToTheBoxNeverReachTheGame) {
    testing_support::FakeInput input;
    Services s = GetServices();
    s.input = &input;
    SetServices(s);
    w.display.ShowWindow(ShowCmd::Show);
    input.QuickClickAt(0, {640, 450});
    input.QuickTap(DIK_RETURN);
    input.QuickTap(DIK_Z);
    w.display.QueueEvent(Key(VK_RETURN));
    EXPECT_EQ(boxes.Show(Utf8ToCp932("バージョン情報"), Utf8ToCp932("Ver.1.00"), MB_OK), IDOK);
    KeyPresses keys{};
    input.TakeKeyPresses(keys);
    EXPECT_EQ(keys, KeyPresses{});
    MouseState mouse{};
    input.ReadMouse(mouse);
    EXPECT_EQ(mouse.presses, (std::array<uint8_t, 4>{}));
}

TEST_F(SdlMessageBoxTest, WithoutTheGameWindowTheBoxHasAWindowOfItsOwn) {
    w.display.CloseWindow();
    const std::string caption = "IXA";
    const std::string text = Utf8ToCp932("ゲームのフォルダが見つかりません。");
    const DrawnMessageBox probe(caption, text, MB_OKCANCEL, &w.fonts);
    const Rect frame = probe.Frame();
    // A click on Cancel, in the small window's own coordinates.
    const Point cancel = Centre(probe.ButtonRect(1));
    const Point client{cancel.x - frame.left, cancel.y - frame.top};
    w.display.QueueEvent(Mouse(WM_LBUTTONDOWN, client));
    w.display.QueueEvent(Mouse(WM_LBUTTONUP, client));
    const size_t before = w.display.presents.size();
    EXPECT_EQ(boxes.Show(caption, text, MB_OKCANCEL), IDCANCEL);
    EXPECT_EQ(w.display.title, caption);
    EXPECT_EQ(w.display.placement.client.Width(), frame.Width());
    EXPECT_EQ(w.display.placement.client.Height(), frame.Height());
    EXPECT_GT(w.display.placement.client.left, 0) << "centred on the desktop";
    EXPECT_FALSE(w.display.menuShown);
    EXPECT_GT(w.display.raises, 0);
    ASSERT_GT(w.display.presents.size(), before);
    // The frame's corner sits at the window's origin, drawn 1:1.
    EXPECT_EQ(w.display.presents[before].dest, Rect::FromXYWH(-frame.left, -frame.top, kVirtualW, kVirtualH));
    EXPECT_EQ(w.display.uploads[w.display.uploads.size() - 2], frame) << "the box is drawn";
    EXPECT_FALSE(w.display.open) << "the box's window is gone afterwards";

    // Where no window can be opened at all, nobody can be asked: the cancel answer.
    w.display.failPresenter = true;
    EXPECT_EQ(boxes.Show("t", "x", MB_YESNO), IDNO);
    EXPECT_FALSE(w.display.open);
}

// A termination signal while a box waits closes it at once with the cancel answer; after it
// no box waits for the player, so the program goes on to end in order.
TEST_F(SdlMessageBoxTest, ATerminationSignalClosesTheOpenBoxAndNoneWaitsAfterIt) {
    w.display.ShowWindow(ShowCmd::Show);
    std::thread signaller([] {
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        ::kill(::getpid(), SIGTERM);
    });
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(boxes.Show("t", "x", MB_YESNO), IDNO);
    const auto took = std::chrono::steady_clock::now() - start;
    signaller.join();
    EXPECT_LT(took, std::chrono::seconds(2));
    EXPECT_TRUE(TerminationRequested());
    const size_t presents = w.display.presents.size();
    EXPECT_EQ(boxes.Show("t", "x", MB_OK), IDOK);
    EXPECT_EQ(boxes.Show("t", "x", MB_OKCANCEL), IDCANCEL);
    EXPECT_EQ(w.display.presents.size(), presents) << "no box is drawn after the signal";
    EXPECT_TRUE(TakeTerminationRequest()) << "the request is still there for the message loop";
}
