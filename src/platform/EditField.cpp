#include "platform/EditField.h"

#include <algorithm>

#include "platform/Clipboard.h"
#include "platform/Services.h"
#include "platform/Sjis.h"
#include "platform/TextCodec.h"
#include "platform/TextInput.h"

namespace platform {

namespace {

// Looked up at each use and may be null, so callers test it first.
ITextInput* Service() { return GetServices().textInput; }

// The letter keys of the Ctrl commands.
constexpr unsigned kKeyA = 'A', kKeyC = 'C', kKeyV = 'V', kKeyX = 'X';

// What a paste puts in: the clipboard's first line (the field has one), without the control
// characters typing never brings, in Shift-JIS as typed text is (characters the code page
// lacks left out).
std::string PastedText(std::string_view utf8) {
    std::string line(utf8.substr(0, utf8.find_first_of("\r\n")));
    std::erase_if(line, [](char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7F; });
    return Utf8ToCp932Dropping(line);
}

// The first `chars` characters of a UTF-8 text.
std::string_view Utf8Prefix(std::string_view utf8, int chars) {
    // Steps over one lead byte, then its continuation bytes (10xxxxxx). For the bytes 61 C3 A9 and
    // two characters, i goes 0, 1, 3.
    size_t i = 0;
    for (int n = 0; n < chars && i < utf8.size(); ++n) {
        ++i;
        while (i < utf8.size() && (static_cast<unsigned char>(utf8[i]) & 0xC0) == 0x80) ++i;
    }
    return utf8.substr(0, i);
}

}  // namespace

CChildEditWnd::~CChildEditWnd() { Destroy(); }

void CChildEditWnd::Create(CWindow* parent, const Rect& rect, int id) {
    // Creating again first ends the old field's input. The byte limit and candidate rectangle
    // carry over.
    Destroy();
    m_parent = parent;
    m_rect = rect;
    m_id = id;
    m_created = true;
    Show(false);
    SetText({});
}

void CChildEditWnd::Destroy() {
    if (!m_created) return;
    Show(false);
    m_created = false;
}

void CChildEditWnd::SetCandidateRect(const Rect& client) {
    m_candidate = client;
    // A field that is taking text moves the candidate list along.
    if (m_inputStarted) StartInput();
}

void CChildEditWnd::Show(bool show) {
    // The held keys seen while the field was away are not known: none count as held.
    m_shift = m_ctrl = m_dragging = false;
    if (!show) {
        SetText({});
        SetFocus(false);
        m_visible = false;
        return;
    }
    m_visible = true;
    SetFocus(true);
}

void CChildEditWnd::SetFocus(bool focus) {
    focus = focus && m_visible;
    if (!focus) m_dragging = false;
    if (focus == m_focus) return;
    m_focus = focus;
    if (focus) StartInput();
    else StopInput();
}

void CChildEditWnd::StartInput() {
    if (ITextInput* in = Service()) in->Start(m_candidate);
    m_inputStarted = true;
}

void CChildEditWnd::StopInput() {
    // A composition the focus leaves is dropped, as the input method drops it.
    m_composition.clear();
    m_compositionCaret = 0;
    if (ITextInput* in = Service(); in && m_inputStarted) in->Stop();
    m_inputStarted = false;
}

void CChildEditWnd::SetText(std::string_view sjis) {
    m_text.assign(sjis.substr(0, FitCp932(sjis, m_limit)));
    m_caret = m_anchor = m_text.size();
}

void CChildEditWnd::SetSel(size_t from, size_t to) {
    if (from > m_text.size()) from = m_text.size();
    if (to > m_text.size()) to = m_text.size();
    // The caret goes to the second position, so from > to selects with the caret at the left end.
    m_anchor = from;
    m_caret = to;
}

size_t CChildEditWnd::PrevChar(size_t i) const {
    // Walk from the start: a trail byte can look like a lead byte.
    size_t at = 0, prev = 0;
    // With a one-byte and then a two-byte character, i = 3 gives at = 0, 1, 3 and the result 1.
    // For i = 0 the result is 0.
    while (at < i) {
        prev = at;
        at = NextChar(at);
    }
    return prev;
}

size_t CChildEditWnd::NextChar(size_t i) const {
    if (i >= m_text.size()) return m_text.size();
    // A lead byte that ends the text counts as one byte, so the result never passes the end.
    return IsCp932Lead(m_text[i]) && i + 1 < m_text.size() ? i + 2 : i + 1;
}

size_t CChildEditWnd::CharStartAt(size_t i) const {
    if (i >= m_text.size()) return m_text.size();
    size_t at = 0;
    for (size_t next = NextChar(at); next <= i && at < m_text.size(); next = NextChar(at)) at = next;
    return at;
}

void CChildEditWnd::MoveCaret(size_t to, bool extend) {
    m_caret = to;
    if (!extend) m_anchor = to;
}

bool CChildEditWnd::DeleteSelection() {
    if (m_anchor == m_caret) return false;
    const size_t from = SelStart();
    m_text.erase(from, SelEnd() - from);
    m_caret = m_anchor = from;
    return true;
}

void CChildEditWnd::Insert(std::string_view sjis) {
    // The selection goes first so that its bytes count as room: with limit 31, 30 bytes of text
    // and 4 selected, the room is 5, which takes two double-byte characters.
    const bool removed = DeleteSelection();
    // The limit can be set below the current length; the test keeps the unsigned subtraction from
    // wrapping.
    const size_t room = m_limit > m_text.size() ? m_limit - m_text.size() : 0;
    // What does not fit is left out whole characters at a time.
    const size_t n = FitCp932(sjis, room);
    // A removed selection is a change to report even when none of the new text fits.
    if (n == 0 && !removed) return;
    m_text.insert(m_caret, sjis.substr(0, n));
    m_caret += n;
    m_anchor = m_caret;
    Changed();
}

void CChildEditWnd::Changed() {
    if (onUpdate) onUpdate();
}

void CChildEditWnd::OnKey(unsigned vk) {
    switch (vk) {
        case VK_BACK:
            if (DeleteSelection()) Changed();
            else if (m_caret > 0) {
                const size_t from = PrevChar(m_caret);
                m_text.erase(from, m_caret - from);
                m_caret = m_anchor = from;
                Changed();
            }
            break;
        case VK_DELETE:
            if (DeleteSelection()) Changed();
            else if (m_caret < m_text.size()) {
                m_text.erase(m_caret, NextChar(m_caret) - m_caret);
                Changed();
            }
            break;
        case VK_HOME: MoveCaret(0, m_shift); break;
        case VK_END: MoveCaret(m_text.size(), m_shift); break;
        case VK_LEFT:
            // Without Shift a selection collapses to its start first.
            if (m_shift) MoveCaret(PrevChar(m_caret), true);
            else MoveCaret(m_anchor != m_caret ? SelStart() : PrevChar(m_caret), false);
            break;
        case VK_RIGHT:
            if (m_shift) MoveCaret(NextChar(m_caret), true);
            else MoveCaret(m_anchor != m_caret ? SelEnd() : NextChar(m_caret), false);
            break;
        default: break;
    }
}

void CChildEditWnd::OnCtrlKey(unsigned vk) {
    switch (vk) {
        case kKeyA: SetSel(0, m_text.size()); break;
        case kKeyC: Copy(); break;
        case kKeyX:
            // The selection goes only once the clipboard holds it.
            if (Copy()) {
                DeleteSelection();
                Changed();
            }
            break;
        case kKeyV: Paste(); break;
        default: break;
    }
}

bool CChildEditWnd::Copy() {
    IClipboard* clip = GetServices().clipboard;
    if (SelStart() == SelEnd() || !clip) return false;
    return clip->SetText(Cp932ToUtf8(std::string_view(m_text).substr(SelStart(), SelEnd() - SelStart())));
}

void CChildEditWnd::Paste() {
    IClipboard* clip = GetServices().clipboard;
    if (!clip) return;
    const std::optional<std::string> utf8 = clip->GetText();
    if (!utf8) return;
    const std::string sjis = PastedText(*utf8);
    // Nothing to put in leaves the selection as it was.
    if (!sjis.empty()) Insert(sjis);
}

void CChildEditWnd::PressAt(size_t at) {
    if (!m_focus || IsComposing()) return;
    MoveCaret(CharStartAt(at), false);
    m_dragging = true;
}

void CChildEditWnd::DragTo(size_t at) {
    if (!m_dragging || !m_focus || IsComposing()) return;
    MoveCaret(CharStartAt(at), true);
}

void CChildEditWnd::OnTextEvent() {
    ITextInput* in = Service();
    if (!in) return;
    const std::optional<TextInputEvent> e = in->TakeEvent();
    if (!e || !m_focus) return;
    if (e->kind == TextInputEvent::Kind::Composition) {
        // A composition begun over a selection takes its place at once, as typing does, so
        // the field shows what the commit will leave.
        if (m_composition.empty() && !e->utf8.empty() && DeleteSelection()) Changed();
        m_composition = Utf8ToCp932Dropping(e->utf8);
        m_compositionCaret = Utf8ToCp932Dropping(Utf8Prefix(e->utf8, e->cursor)).size();
        return;
    }
    m_composition.clear();
    m_compositionCaret = 0;
    Insert(Utf8ToCp932Dropping(e->utf8));
}

bool CChildEditWnd::WindowProc(uint32_t msg, WPARAM wParam, LPARAM) {
    if (msg == WM_TEXTINPUT) {
        // The event is taken even when no field has the focus, so the queue stays in step.
        OnTextEvent();
        return true;
    }
    const unsigned vk = static_cast<unsigned>(wParam);
    const bool keyDown = msg == WM_KEYDOWN || msg == WM_SYSKEYDOWN;
    if (keyDown || msg == WM_KEYUP || msg == WM_SYSKEYUP) {
        if (vk == VK_SHIFT) m_shift = keyDown;
        if (vk == VK_CONTROL) m_ctrl = keyDown;
    } else if (msg == WM_ACTIVATE && LoWord(wParam) == WA_INACTIVE) {
        // Keys let go in another window never reach us.
        m_shift = m_ctrl = m_dragging = false;
    }
    if (!m_focus || msg != WM_KEYDOWN) return false;
    switch (vk) {
        case VK_BACK:
        case VK_DELETE:
        case VK_HOME:
        case VK_END:
        case VK_LEFT:
        case VK_RIGHT:
            // The input method edits its own composition with these.
            if (!IsComposing()) OnKey(vk);
            return true;
        case kKeyA:
        case kKeyC:
        case kKeyV:
        case kKeyX:
            if (!m_ctrl) return false;
            if (!IsComposing()) OnCtrlKey(vk);
            return true;
        default: return false;
    }
}

}  // namespace platform
