#pragma once
#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

#include "platform/Geometry.h"
#include "platform/Msg.h"
#include "platform/Sjis.h"

namespace platform {

class CWindow;
class ITextInput;

// The program's single-line text field (the save screen's comment): Shift-JIS text with a
// caret and a selection, fed by the text input service while it has the focus, with the
// input method's composition kept beside the text until it is committed. The field draws
// nothing itself; its owner draws it from Text(), Caret() and Composition().
// Main thread only.
class CChildEditWnd {
public:
    // The most bytes of text the field keeps.
    static constexpr size_t kDefaultLimit = 31;

    CChildEditWnd() = default;
    ~CChildEditWnd();
    CChildEditWnd(const CChildEditWnd&) = delete;
    CChildEditWnd& operator=(const CChildEditWnd&) = delete;

    // A hidden, empty field of the parent window at rect (coordinates of the 1280x720 picture).
    void Create(CWindow* parent, const Rect& rect, int id);
    void Destroy();
    bool IsCreated() const { return m_created; }
    int Id() const { return m_id; }

    void Move(const Rect& rect) { m_rect = rect; }
    const Rect& GetRect() const { return m_rect; }
    // Where the input method shows its candidates while the field has the focus (client
    // coordinates of the main window).
    void SetCandidateRect(const Rect& client);

    // Hiding first clears the text and gives up the focus; showing takes the focus.
    void Show(bool show);
    bool IsVisible() const { return m_visible; }
    // The text input runs only while a visible field has the focus.
    void SetFocus(bool focus);
    bool HasFocus() const { return m_focus; }

    // The text (cut to the limit on a character boundary), caret at its end, no selection.
    void SetText(std::string_view sjis);
    const std::string& GetLine() const { return m_text; }
    void SetSel(size_t from, size_t to);
    void SetLimit(size_t bytes) { m_limit = bytes; }

    // Key and text-input messages: true when the field took the message. While it has the
    // focus it takes Backspace, Delete, Home, End, Left and Right (with Shift, Home, End and the
    // arrows move the caret and keep the selection's other end), Ctrl+A (selects all), Ctrl+C,
    // Ctrl+X and Ctrl+V (copy, cut and paste through the clipboard service), none of them while
    // composing, and WM_TEXTINPUT; Tab, Enter and Alt are left to the window's other hooks.
    // Shift and Ctrl count as held as the key messages that pass leave them.
    bool WindowProc(uint32_t msg, WPARAM wParam, LPARAM lParam);

    // The mouse, at the byte position of the text its owner found under the pointer (taken
    // back to the start of the character it falls in): a press places the caret and starts a
    // drag, which selects from there to where the pointer goes until the button is let go.
    // Neither while composing.
    void PressAt(size_t at);
    void DragTo(size_t at);
    void Release() { m_dragging = false; }
    bool Dragging() const { return m_dragging; }

    // Called after the player changed the text (typing, deleting).
    std::function<void()> onUpdate;

    bool IsComposing() const { return !m_composition.empty(); }
    // The composition as Shift-JIS (characters the code page lacks left out) and its caret
    // in bytes of that text.
    const std::string& Composition() const { return m_composition; }
    size_t CompositionCaret() const { return m_compositionCaret; }
    size_t Caret() const { return m_caret; }
    // The selected bytes [SelStart, SelEnd).
    size_t SelStart() const { return m_anchor < m_caret ? m_anchor : m_caret; }
    size_t SelEnd() const { return m_anchor < m_caret ? m_caret : m_anchor; }

private:
    void StartInput();
    void StopInput();
    void Insert(std::string_view sjis);
    bool DeleteSelection();
    void OnKey(unsigned vk);
    void OnCtrlKey(unsigned vk);
    // The selection onto the clipboard; false when there is none or the clipboard refused it.
    bool Copy();
    void Paste();
    void OnTextEvent();
    // The caret moved to `to`: with Shift held the selection's other end stays.
    void MoveCaret(size_t to, bool extend);
    // The start of the character that byte i falls in.
    size_t CharStartAt(size_t i) const;
    // The start of the character before byte i, and the end of the one at i.
    size_t PrevChar(size_t i) const;
    size_t NextChar(size_t i) const;
    void Changed();

    bool m_created = false;
    CWindow* m_parent = nullptr;
    int m_id = 0;
    Rect m_rect;
    Rect m_candidate;
    bool m_visible = false;
    bool m_focus = false;
    bool m_inputStarted = false;
    std::string m_text;
    size_t m_caret = 0;
    size_t m_anchor = 0;
    size_t m_limit = kDefaultLimit;
    std::string m_composition;
    size_t m_compositionCaret = 0;
    bool m_shift = false;
    bool m_ctrl = false;
    bool m_dragging = false;
};

}  // namespace platform
