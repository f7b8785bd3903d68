// The comment field: text-input and composition events and edit keys in, Shift-JIS bytes out;
// the byte limit never splits a double-byte character; the text input runs only while the
// field has the focus; hiding clears the text. Selection with Shift and the mouse, and copy,
// cut and paste through a fake clipboard that can refuse as a system one does.
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/EditField.h"
#include "platform/Msg.h"
#include "platform/Window.h"
#include "support/FakeClipboard.h"
#include "support/FakeTextInput.h"
#include "support/ServicesScope.h"

using namespace testing_support;
using platform::CChildEditWnd;

namespace {

// One input event for the field. Type and Compose read utf8, Compose also reads cursor, and Key
// reads only vk. The cursor counts characters, not bytes, so 2 after "ほし" stands behind both
// characters.
struct Step {
    enum Kind { Type, Compose, Key } kind;
    std::string utf8;
    unsigned vk = 0;
    int cursor = 0;
};

// The three one-letter builders fill Step in its declaration order (kind, utf8, vk, cursor), so a
// reordered field would have to be reordered here too.
Step T(std::string s) { return {Step::Type, std::move(s)}; }
Step C(std::string s, int cursor = 0) { return {Step::Compose, std::move(s), 0, cursor}; }
Step K(unsigned vk) { return {Step::Key, {}, vk}; }

// A row feeds its steps to a field holding start, then compares the committed bytes and whether a
// composition is still open. composing defaults to false, so only rows that end in mid-composition
// spell it out.
struct Case {
    const char* name;
    std::string start;  // Shift-JIS text put in before (all of it selected)
    std::vector<Step> steps;
    std::string bytes;  // Shift-JIS expected
    bool composing = false;
};

// Members are destroyed in reverse order: the field goes first, then the window it was created on,
// then the clipboard the services point to. Keep the field last, so that neither is gone while it
// still exists.
class EditFieldTest : public ::testing::Test {
protected:
    // Only the clipboard is exchanged. The services already in place are read, changed and written
    // back, so the other fakes installed by the scopes stay. This comes before the field is
    // created.
    void SetUp() override {
        platform::Services s = platform::GetServices();
        s.clipboard = &clipboard;
        platform::SetServices(s);
        field.Create(&window, platform::Rect::FromXYWH(384, 336, 512, 40), 100);
    }
    // Typed and composed text reaches the field through the window's queue, so a test must drain
    // the queue before it looks at the result. Key steps skip this and call WindowProc directly.
    void Pump() {
        platform::Msg m;
        while (window.PeekMessage(m)) field.WindowProc(m.id, m.wParam, m.lParam);
    }
    ServicesScope scope;
    TextInputScope text;
    FakeClipboard clipboard;
    platform::CWindow window;
    CChildEditWnd field;
};

TEST_F(EditFieldTest, EventsBecomeShiftJisBytes) {
    const std::string a = Sj("あ"), ka = Sj("か"), hoshi = Sj("星");
    // The length rows turn on a limit of 31 bytes. With 30 bytes present a two-byte character
    // would make 32 and is dropped whole; with 29 present it ends exactly at 31, and the "z" after
    // it no longer fits. A character without a CP932 form is skipped, while the text around it is
    // kept.
    const Case cases[] = {
        {"typed ASCII", "", {T("abc")}, "abc"},
        {"typed kana", "", {T("あか")}, a + ka},
        {"a character CP932 lacks is left out", "", {T("a😀b")}, "ab"},
        {"typing replaces the selected default", "old", {T("x")}, "x"},
        {"backspace steps over a double-byte character", "", {T("aあ"), K(platform::VK_BACK)}, "a"},
        {"delete after home", "", {T("あb"), K(platform::VK_HOME), K(platform::VK_DELETE)}, "b"},
        {"left then insert", "", {T("ac"), K(platform::VK_LEFT), T("b")}, "abc"},
        {"left over a double-byte character", "", {T("あc"), K(platform::VK_LEFT), K(platform::VK_LEFT), T("b")}, "b" + a + "c"},
        {"right and end", "", {T("ab"), K(platform::VK_HOME), K(platform::VK_RIGHT), T("x"), K(platform::VK_END), T("y")}, "axby"},
        {"31 bytes at most", "", {T(std::string(40, 'x'))}, std::string(31, 'x')},
        {"a double-byte character at byte 31 is left out whole", "", {T(std::string(30, 'x')), T("星")}, std::string(30, 'x')},
        {"a double-byte character that fits exactly", "", {T(std::string(29, 'x')), T("星z")}, std::string(29, 'x') + hoshi},
        {"a composition is not text yet", "", {T("a"), C("ほし", 2)}, "a", true},
        {"a committed composition", "", {C("ほし", 2), C("星", 1), T("星")}, hoshi},
        {"edit keys belong to the composition", "", {T("ab"), C("か", 1), K(platform::VK_BACK), K(platform::VK_HOME)}, "ab", true},
        {"a cancelled composition", "", {T("a"), C("か", 1), C("", 0)}, "a"},
        {"a composition over the selected default takes its place at once", "old", {C("ほし", 2)}, "", true},
        {"and its commit is the text", "old", {C("ほし", 2), C("星", 1), T("星")}, hoshi},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // One field serves the whole table, so hiding and showing it again drops the text the row
        // before left behind.
        field.Show(false);
        field.Show(true);
        field.SetText(c.start);
        // The selection covers the start text, so the first typed character or composition
        // replaces it. With an empty start both ends are 0 and nothing is selected.
        field.SetSel(0, field.GetLine().size());
        for (const Step& s : c.steps) {
            if (s.kind == Step::Type) text.text.Type(window, s.utf8);
            else if (s.kind == Step::Compose) text.text.Compose(window, s.utf8, s.cursor);
            else field.WindowProc(platform::WM_KEYDOWN, s.vk, 0);
            // Draining after each step keeps the order. In "left then insert", a Left sent
            // directly to the field would otherwise overtake the queued "ac" and move the caret in
            // an empty line.
            Pump();
        }
        // GetLine holds committed text only: after "a" and an open composition of "ほし" it is still
        // "a", and only IsComposing tells the two states apart.
        EXPECT_EQ(field.GetLine(), c.bytes);
        EXPECT_EQ(field.IsComposing(), c.composing);
    }
}

// The input side counts the caret in characters and the field answers in bytes. Caret 2 in "aほし"
// stands after "a" (one byte) and "ほ" (two bytes), which makes 3.
TEST_F(EditFieldTest, TheCompositionCaretIsCountedInBytesOfTheShownText) {
    field.Show(true);
    text.text.Compose(window, "aほし", 2);
    Pump();
    EXPECT_EQ(field.Composition(), "a" + Sj("ほし"));
    EXPECT_EQ(field.CompositionCaret(), 3u);
}

TEST_F(EditFieldTest, TextInputRunsOnlyWhileTheShownFieldHasTheFocus) {
    EXPECT_FALSE(text.text.started);
    field.SetFocus(true);
    EXPECT_FALSE(text.text.started) << "a hidden field takes no focus";
    // The rectangle is set while the field is still hidden and must have reached the text input by
    // the time showing the field starts it.
    field.SetCandidateRect({10, 20, 30, 40});
    // Showing is enough to take the focus; no second SetFocus call is needed for the text input to
    // start.
    field.Show(true);
    EXPECT_TRUE(text.text.started);
    // Calling back() on an empty list is undefined, so the test stops here if no rectangle
    // arrived.
    ASSERT_FALSE(text.text.candidates.empty());
    EXPECT_EQ(text.text.candidates.back(), (platform::Rect{10, 20, 30, 40}));
    field.SetFocus(false);
    EXPECT_FALSE(text.text.started);
    // Text that arrives without the focus is dropped, not kept for later: once the focus returns
    // and "ab" is typed, the line is "ab" and not "lostab".
    text.text.Type(window, "lost");
    Pump();
    EXPECT_EQ(field.GetLine(), "");
    field.SetFocus(true);
    text.text.Type(window, "ab");
    Pump();
    EXPECT_EQ(field.GetLine(), "ab");
    field.Show(false);
    EXPECT_FALSE(text.text.started);
    field.Show(true);
    EXPECT_EQ(field.GetLine(), "") << "hiding clears the text";
}

TEST_F(EditFieldTest, TabEnterAndAltAreLeftToTheScreen) {
    field.Show(true);
    int updates = 0;
    // The callback is attached after Show, so it counts only what follows. The three refused keys
    // must add nothing and the one typed character exactly one, which gives 1 at the end.
    field.onUpdate = [&] { ++updates; };
    // A false result means the field did not take the key, which leaves the caller free to act on
    // it.
    for (unsigned vk : {platform::VK_TAB, platform::VK_RETURN, platform::VK_MENU})
        EXPECT_FALSE(field.WindowProc(platform::WM_KEYDOWN, vk, 0));
    EXPECT_EQ(field.GetLine(), "");
    text.text.Type(window, "a");
    Pump();
    EXPECT_EQ(updates, 1);
}

// SetText obeys the same limit as typing, and does so on a field that was never shown. FitCp932
// returns a byte count: 29 single bytes and one double-byte character fill the limit of 31
// exactly.
TEST_F(EditFieldTest, TextPutInIsCutOnACharacterBoundary) {
    field.SetText(std::string(30, 'x') + Sj("星"));
    EXPECT_EQ(field.GetLine(), std::string(30, 'x'));
    EXPECT_EQ(platform::FitCp932(std::string(29, 'x') + Sj("星"), 31), 31u);
}

// One thing the player does in the field, as the messages and calls that reach it.
struct Act {
    // The field, text input and window are passed in when the act runs, because the builders below
    // are free functions and cannot reach the fixture's members.
    std::function<void(CChildEditWnd&, FakeTextInput&, platform::CWindow&)> run;
};

Act Key(unsigned vk) {
    return {[vk](CChildEditWnd& f, FakeTextInput&, platform::CWindow&) { f.WindowProc(platform::WM_KEYDOWN, vk, 0); }};
}
// Sends one half of a key stroke, so a row can leave a modifier down while other things happen,
// such as the window becoming inactive.
Act Hold(unsigned vk, bool down) {
    return {[vk, down](CChildEditWnd& f, FakeTextInput&, platform::CWindow&) {
        f.WindowProc(down ? platform::WM_KEYDOWN : platform::WM_KEYUP, vk, 0);
    }};
}
// A key with Shift or Ctrl held around it, as the key messages come.
std::vector<Act> With(unsigned modifier, unsigned vk) { return {Hold(modifier, true), Key(vk), Hold(modifier, false)}; }
std::vector<Act> Shift(unsigned vk) { return With(platform::VK_SHIFT, vk); }
// For letter keys the virtual-key code is the upper-case ASCII code, so rows must pass 'A' and not
// 'a'.
std::vector<Act> Ctrl(char letter) { return With(platform::VK_CONTROL, static_cast<unsigned>(letter)); }
// The text is captured by value, since the act runs long after this call has returned.
Act Typed(std::string utf8) {
    return {[utf8](CChildEditWnd&, FakeTextInput& t, platform::CWindow& w) { t.Type(w, utf8); }};
}
Act Composing(std::string utf8) {
    return {[utf8](CChildEditWnd&, FakeTextInput& t, platform::CWindow& w) { t.Compose(w, utf8, 1); }};
}
// Positions for Press and Drag are byte offsets into the line, not pixels. In "aあb" offset 2 falls
// on the second byte of "あ", and the caret goes to 1.
Act Press(size_t at) { return {[at](CChildEditWnd& f, FakeTextInput&, platform::CWindow&) { f.PressAt(at); }}; }
Act Drag(size_t at) { return {[at](CChildEditWnd& f, FakeTextInput&, platform::CWindow&) { f.DragTo(at); }}; }
Act Release() { return {[](CChildEditWnd& f, FakeTextInput&, platform::CWindow&) { f.Release(); }}; }
Act Inactive() {
    return {[](CChildEditWnd& f, FakeTextInput&, platform::CWindow&) {
        f.WindowProc(platform::WM_ACTIVATE, platform::MakeWParam(platform::WA_INACTIVE, 0), 0);
    }};
}

// Joins groups of acts into one list. Shift and Ctrl already give a list of three acts; a single
// act needs its own braces to become a list of one.
std::vector<Act> Seq(std::initializer_list<std::vector<Act>> parts) {
    std::vector<Act> out;
    for (const auto& p : parts) out.insert(out.end(), p.begin(), p.end());
    return out;
}

TEST_F(EditFieldTest, KeySequencesSelectCopyCutAndPasteAsATextFieldDoes) {
    using platform::VK_END;
    using platform::VK_HOME;
    using platform::VK_LEFT;
    using platform::VK_RIGHT;
    const std::string a = Sj("あ"), hoshi = Sj("星"), sora = Sj("空");
    // A missing text stands for an empty clipboard. The two flags make reading or writing fail
    // while the text stays, so a row can check that a refused cut changes neither side.
    struct Clip {
        std::optional<std::string> text;  // UTF-8
        bool readable = true, writable = true;
    };
    // The anchor stays where the selection began and the caret is the end that moves. Afterwards
    // selStart and selEnd are in ascending order, so caretAfter alone shows the direction:
    // pressing at 3 and dragging to 0 gives 0, 3 and caret 0.
    struct Case {
        const char* name;
        std::string start;          // Shift-JIS
        size_t anchor, caret;       // the selection before
        Clip clip;                  // the clipboard before
        std::vector<Act> acts;
        std::string text;           // Shift-JIS after
        size_t selStart, selEnd, caretAfter;
        std::optional<std::string> clipAfter;  // UTF-8
    };
    // Each Shift(...) presses and releases Shift, so two in a row also check that the selection
    // survives the release between them. In "shift back past where it began" the anchor is 2 and
    // the caret goes 3, 2, 1, leaving bytes 1 to 2 selected. The drag to 4 after Release must
    // change nothing.
    const Case cases[] = {
        {"shift+left twice selects two characters", "abc", 3, 3, {}, Seq({Shift(VK_LEFT), Shift(VK_LEFT)}), "abc", 1, 3, 1, {}},
        {"shift+left takes a double-byte character whole", "a" + a, 3, 3, {}, Shift(VK_LEFT), "a" + a, 1, 3, 1, {}},
        {"shift+home selects to the start", "abc", 2, 2, {}, Shift(VK_HOME), "abc", 0, 2, 0, {}},
        {"shift+end selects to the end", "abc", 1, 1, {}, Shift(VK_END), "abc", 1, 3, 3, {}},
        {"shift back past where it began", "abcd", 2, 2, {}, Seq({Shift(VK_RIGHT), Shift(VK_LEFT), Shift(VK_LEFT)}), "abcd", 1, 2, 1, {}},
        {"right without shift ends a selection at its end", "abc", 0, 0, {}, Seq({Shift(VK_RIGHT), Shift(VK_RIGHT), {Key(VK_RIGHT)}}), "abc", 2, 2, 2, {}},
        {"left without shift ends a selection at its start", "abc", 3, 3, {}, Seq({Shift(VK_LEFT), Shift(VK_LEFT), {Key(VK_LEFT)}}), "abc", 1, 1, 1, {}},
        {"home after shift is let go moves only", "abc", 3, 3, {}, Seq({Shift(VK_LEFT), {Key(VK_HOME)}}), "abc", 0, 0, 0, {}},
        {"ctrl+a selects all", "a" + a + "b", 1, 1, {}, Ctrl('A'), "a" + a + "b", 0, 4, 4, {}},
        {"typing over a selection replaces it", "abcd", 1, 1, {}, Seq({Shift(VK_END), {Typed("X")}}), "aX", 2, 2, 2, {}},
        {"ctrl+c copies the selection as UTF-8", "a" + a + "b", 0, 4, {}, Ctrl('C'), "a" + a + "b", 0, 4, 4, "aあb"},
        {"ctrl+c without a selection keeps the clipboard", "abc", 1, 1, {"keep"}, Ctrl('C'), "abc", 1, 1, 1, "keep"},
        {"ctrl+x cuts", "abcd", 1, 3, {}, Ctrl('X'), "ad", 1, 1, 1, "bc"},
        {"ctrl+x keeps the text when the clipboard refuses it", "abcd", 1, 3, {"old", true, false}, Ctrl('X'), "abcd", 1, 3, 3, "old"},
        {"ctrl+v pastes at the caret", "ad", 1, 1, {"bc"}, Ctrl('V'), "abcd", 3, 3, 3, "bc"},
        {"ctrl+v replaces the selection", "abcd", 0, 4, {"星"}, Ctrl('V'), hoshi, 2, 2, 2, "星"},
        {"a paste is cut at 31 bytes", std::string(29, 'x'), 29, 29, {"星空"}, Ctrl('V'), std::string(29, 'x') + hoshi, 31, 31, 31, "星空"},
        {"a paste never ends in half a character", std::string(30, 'x'), 30, 30, {"星空"}, Ctrl('V'), std::string(30, 'x'), 30, 30, 30, "星空"},
        {"a paste is converted as typed text is", "", 0, 0, {"a😀b空"}, Ctrl('V'), "ab" + sora, 4, 4, 4, "a😀b空"},
        {"a paste takes the first line without control characters", "", 0, 0, {"a\tb\r\nsecond"}, Ctrl('V'), "ab", 2, 2, 2, "a\tb\r\nsecond"},
        {"an empty clipboard pastes nothing", "abc", 0, 3, {}, Ctrl('V'), "abc", 0, 3, 3, {}},
        {"an unreadable clipboard pastes nothing", "abc", 0, 3, {"x", false}, Ctrl('V'), "abc", 0, 3, 3, "x"},
        {"v after ctrl is let go is no paste", "", 0, 0, {"bc"}, Seq({{Hold(platform::VK_CONTROL, true), Hold(platform::VK_CONTROL, false)}, {Key('V')}}), "", 0, 0, 0, "bc"},
        {"ctrl+v belongs to the input method while it composes", "a", 1, 1, {"bc"}, Seq({{Composing("か")}, Ctrl('V')}), "a", 1, 1, 1, "bc"},
        {"shift let go in another window counts as let go", "abc", 3, 3, {}, {Hold(platform::VK_SHIFT, true), Inactive(), Key(VK_LEFT)}, "abc", 2, 2, 2, {}},
        {"a press places the caret", "abcd", 0, 4, {}, {Press(2), Release()}, "abcd", 2, 2, 2, {}},
        {"a press inside a double-byte character goes before it", "a" + a + "b", 0, 0, {}, {Press(2)}, "a" + a + "b", 1, 1, 1, {}},
        {"a drag selects", "abcd", 0, 0, {}, {Press(1), Drag(3), Release(), Drag(4)}, "abcd", 1, 3, 3, {}},
        {"a drag backwards selects", "abcd", 0, 0, {}, {Press(3), Drag(0)}, "abcd", 0, 3, 0, {}},
        {"a drag then typing replaces the dragged text", "abcd", 0, 0, {}, {Press(1), Drag(3), Release(), Typed("Z")}, "aZd", 2, 2, 2, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        field.Show(false);
        field.Show(true);
        field.SetText(c.start);
        field.SetSel(c.anchor, c.caret);
        // The clipboard is shared by the rows too, so its text and both flags are set anew each
        // time; a refusal from one row would otherwise carry over into the next.
        clipboard.text = c.clip.text;
        clipboard.readable = c.clip.readable;
        clipboard.writable = c.clip.writable;
        for (const Act& act : c.acts) {
            act.run(field, text.text, window);
            Pump();
        }
        // A composition left open is cancelled with an empty string before the checks, so the row
        // sees the line as it stands without it and the next row does not start inside it.
        if (field.IsComposing()) {
            text.text.Compose(window, "", 0);
            Pump();
        }
        EXPECT_EQ(field.GetLine(), c.text);
        EXPECT_EQ(field.SelStart(), c.selStart);
        EXPECT_EQ(field.SelEnd(), c.selEnd);
        EXPECT_EQ(field.Caret(), c.caretAfter);
        // Both sides are optional, so an empty clipboard matches only an empty one; a copy that
        // wrote an empty string would fail here.
        EXPECT_EQ(clipboard.text, c.clipAfter);
    }
}

TEST_F(EditFieldTest, CtrlCommandsAreTheFieldsOnlyWhileItHasTheFocus) {
    field.Show(true);
    field.WindowProc(platform::WM_KEYDOWN, platform::VK_CONTROL, 0);
    // The result tells whose key it is: V is taken while Ctrl counts as held, whereas Z under the
    // same Ctrl is passed on.
    EXPECT_TRUE(field.WindowProc(platform::WM_KEYDOWN, 'V', 0)) << "ctrl+v is the field's";
    EXPECT_FALSE(field.WindowProc(platform::WM_KEYDOWN, 'Z', 0)) << "other letters are not";
    field.SetFocus(false);
    EXPECT_FALSE(field.WindowProc(platform::WM_KEYDOWN, 'V', 0)) << "not without the focus";
    field.SetFocus(true);
    field.WindowProc(platform::WM_KEYUP, platform::VK_CONTROL, 0);
    EXPECT_FALSE(field.WindowProc(platform::WM_KEYDOWN, 'V', 0)) << "not once ctrl is let go";
    // Shown again, the field counts no key as held.
    field.WindowProc(platform::WM_KEYDOWN, platform::VK_CONTROL, 0);
    // Ctrl is still down here and no key-up is sent, so it is the hide and show that must forget
    // it.
    field.Show(false);
    field.Show(true);
    EXPECT_FALSE(field.WindowProc(platform::WM_KEYDOWN, 'V', 0));
    // V was sent four times in this test and taken once. The count shows that the three refused
    // ones did not even read the clipboard, which the return value alone would not reveal.
    const int reads = clipboard.reads;
    EXPECT_EQ(reads, 1) << "only the one ctrl+v read the clipboard";
}

}  // namespace
