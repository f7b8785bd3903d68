// The comment field: text-input and composition events and edit keys in, Shift-JIS bytes out;
// the byte limit never splits a double-byte character; the text input runs only while the
// field has the focus; hiding clears the text.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/EditField.h"
#include "platform/Msg.h"
#include "platform/Window.h"
#include "support/FakeTextInput.h"
#include "support/ServicesScope.h"

using namespace testing_support;
using platform::CChildEditWnd;

namespace {

// One input to the field. The vk value is read only for Key and the cursor only for Compose, where
// it counts characters and not bytes.
struct Step {
    enum Kind { Type, Compose, Key } kind;
    std::string utf8;
    unsigned vk = 0;
    int cursor = 0;
};

Step T(std::string s) { return {Step::Type, std::move(s)}; }
Step C(std::string s, int cursor = 0) { return {Step::Compose, std::move(s), 0, cursor}; }
Step K(unsigned vk) { return {Step::Key, {}, vk}; }

struct Case {
    const char* name;
    std::string start;  // Shift-JIS text put in before (all of it selected)
    std::vector<Step> steps;
    std::string bytes;  // Shift-JIS expected
    // Whether a composition must still be open after the last step; its text is then not part of
    // the expected bytes.
    bool composing = false;
};

class EditFieldTest : public ::testing::Test {
protected:
    void SetUp() override { field.Create(&window, platform::Rect::FromXYWH(384, 336, 512, 40), 100); }
    // Text events wait in the window's queue, and the field sees none of them until this hands
    // them over. It runs until the queue is empty.
    void Pump() {
        platform::Msg m;
        while (window.PeekMessage(m)) field.WindowProc(m.id, m.wParam, m.lParam);
    }
    // The two scopes are declared first, so they are set up before the window and the field and
    // outlive both.
    ServicesScope scope;
    TextInputScope text;
    platform::CWindow window;
    CChildEditWnd field;
};

TEST_F(EditFieldTest, EventsBecomeShiftJisBytes) {
    const std::string a = Sj("あ"), ka = Sj("か"), hoshi = Sj("星");
    // The limit is 31 bytes and a kanji takes two. After 30 letters it would end at byte 32, so it
    // is dropped whole and 30 remain; after 29 it ends exactly at 31, and the z behind it no
    // longer fits.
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
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // All cases share one field. Hiding clears the text of the case before, and showing is
        // enough to take text input again without a call to SetFocus.
        field.Show(false);
        field.Show(true);
        field.SetText(c.start);
        // The end of the selection is in bytes. With an empty start it is 0 to 0, so typing simply
        // inserts.
        field.SetSel(0, field.GetLine().size());
        for (const Step& s : c.steps) {
            if (s.kind == Step::Type) text.text.Type(window, s.utf8);
            else if (s.kind == Step::Compose) text.text.Compose(window, s.utf8, s.cursor);
            else field.WindowProc(platform::WM_KEYDOWN, s.vk, 0);
            // Keys go straight to the field while text goes through the queue, so the queue is
            // emptied after each step. Otherwise in "ac", Left, "b" the Left would arrive before
            // any text.
            Pump();
        }
        EXPECT_EQ(field.GetLine(), c.bytes);
        EXPECT_EQ(field.IsComposing(), c.composing);
    }
}

TEST_F(EditFieldTest, TheCompositionCaretIsCountedInBytesOfTheShownText) {
    field.Show(true);
    text.text.Compose(window, "aほし", 2);
    Pump();
    EXPECT_EQ(field.Composition(), "a" + Sj("ほし"));
    // The cursor stands after two characters, one of one byte and one of two, so the caret is at
    // byte 3.
    EXPECT_EQ(field.CompositionCaret(), 3u);
}

TEST_F(EditFieldTest, TextInputRunsOnlyWhileTheShownFieldHasTheFocus) {
    EXPECT_FALSE(text.text.started);
    field.SetFocus(true);
    EXPECT_FALSE(text.text.started) << "a hidden field takes no focus";
    // Set while the field is still hidden; the text input must have this rectangle once the field
    // is shown.
    field.SetCandidateRect({10, 20, 30, 40});
    field.Show(true);
    EXPECT_TRUE(text.text.started);
    ASSERT_FALSE(text.text.candidates.empty());
    EXPECT_EQ(text.text.candidates.back(), (platform::Rect{10, 20, 30, 40}));
    field.SetFocus(false);
    EXPECT_FALSE(text.text.started);
    // Text typed while the input is stopped is dropped, not kept for later: after the focus
    // returns the line is "ab", not "lostab".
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
    field.onUpdate = [&] { ++updates; };
    // False tells the caller that the field did not use the key. The count of 1 at the end comes
    // from the typed letter alone, so these keys reported no update either.
    for (unsigned vk : {platform::VK_TAB, platform::VK_RETURN, platform::VK_MENU})
        EXPECT_FALSE(field.WindowProc(platform::WM_KEYDOWN, vk, 0));
    EXPECT_EQ(field.GetLine(), "");
    text.text.Type(window, "a");
    Pump();
    EXPECT_EQ(updates, 1);
}

TEST_F(EditFieldTest, TextPutInIsCutOnACharacterBoundary) {
    // 30 + 2 bytes is one too many, so the cut falls back to 30 instead of keeping half a
    // character. Text set by code obeys the same limit as typed text, even while the field is
    // hidden.
    field.SetText(std::string(30, 'x') + Sj("星"));
    EXPECT_EQ(field.GetLine(), std::string(30, 'x'));
    EXPECT_EQ(platform::FitCp932(std::string(29, 'x') + Sj("星"), 31), 31u);
}

}  // namespace
