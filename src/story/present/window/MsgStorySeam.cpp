/*
 * Lets the script interpreter work the message windows: calls that take a window number look up
 * its record and change its state or cursor, and the drawing is left to the window drawer. The
 * window records, the page text and the continue flag are shared globals, so the one object here
 * keeps no state of its own. BeginMessage either restarts the page or redraws a continued one, and
 * TypeStep then moves the typewriter on.
 */
#include "story/present/window/MsgStorySeam.h"

#include <cstring>

#include "story/present/window/MessageWindow.h"
#include "story/present/window/MsgSeams.h"
#include "story/present/window/MsgTexts.h"
#include "story/present/window/MsgWindowDraw.h"
#include "story/present/text/TextLayout.h"
#include "story/present/text/TextState.h"
#include "story/present/text/Typewriter.h"
#include "story/script/StorySeams.h"

namespace {

void CursorHome(MessageWindow& w) {
    w.m_nCursorX = w.m_nOriginX;
    w.m_nCursorY = w.m_nOriginY;
    w.m_nCurColumn = 0;
    w.m_nCurLine = 0;
}

class MsgWindowsSeam final : public IMessageWindows {
public:
    COLORREF TextFill() override { return g_crTextFill; }
    COLORREF TextOutline() override { return g_crTextOutline; }
    void SetTextFill(COLORREF fill) override { g_crTextFill = fill; }
    void SetTextOutline(COLORREF outline) override { g_crTextOutline = outline; }
    // An index that leads to no window record is reported as -1, not handed out as it stands.
    int CurrentWindow() override { return MsgCurrentWindow() ? g_nCurrentWindow : -1; }
    bool WindowExists(int window) override { return MsgWindow(window) != nullptr; }
    void SelectWindow(int window) override {
        MessageWindow* next = MsgWindow(window);
        if (!next) {
            MsgDebugBox(kMsgNoCurrentWindow);
            return;
        }
        // The selected window takes over the state of the one before it. This comes before the
        // index changes, because MsgCurrentWindow looks the old window up through that index.
        if (MessageWindow* cur = MsgCurrentWindow()) next->m_nState = cur->m_nState;
        g_nCurrentWindow = window;
    }
    void SpeakerTag(int window, std::string_view nameSjis) override {
        MessageWindow* w = MsgWindow(window);
        if (!w) return;
        if (w->m_nState != WND_SHOWN) {
            w->m_nState = WND_SHOWN;
            RedrawMessageWindow(*w, kScreenScene, 1);
        }
        SetSpeaker(nameSjis);
        w->m_nCurLine = 1;
        w->m_nCurColumn = 0;
        w->m_nCursorX = w->m_nOriginX;
        w->m_nCursorY = static_cast<int16_t>(w->m_nOriginY + LineStep(*w));
    }
    // The typewriter lays out the \n of the message itself; moving the cursor here as well,
    // while the line is expanded, would start the text one line lower per \n.
    void LineBreak(int) override {}
    void BeginMessage(int window) override {
        MessageWindow* w = MsgWindow(window);
        if (!w) return;
        ResetTypewriter();
        if (w->m_nState == WND_CLOSED) w->m_nState = WND_HIDDEN;
        if (!g_bTextContinues) {
            w->m_nCurColumn = 0;
            w->m_nCurLine = 0;
            return;
        }
        // The continued page is drawn again from the page buffer.
        w->m_nState = WND_SHOWN;
        // A null text means the page buffer. The flag is cleared afterwards, so the next message
        // starts its own page unless the flag is set again.
        MsgRedrawWindowText(nullptr, 1);
        g_bTextContinues = 0;
    }
    bool FullScreenEmptyLine(int window) override {
        MessageWindow* w = MsgWindow(window);
        if (!w || PageText().empty() || g_bTextContinues) return false;
        // The page keeps control codes as text, so this appends a backslash and an n, not a
        // newline byte.
        PageAppend("\\n");
        GridNewLine(*w);
        return true;
    }
    void EndPageWhileSkipping() override {
        if (MessageWindow* w = MsgCurrentWindow()) {
            // The bare window is drawn with publish 0, and the picture goes out once, after the
            // page has been emptied.
            CursorHome(*w);
            RedrawMessageWindow(*w, kScreenScene, 0);
        }
        PageClear();
        MsgPublishAll();
    }
    void ResetAllWindows() override {
        for (auto& w : g_apMsgWindow) {
            w->m_nState = WND_CLOSED;
            CursorHome(*w);
        }
        g_nQuoteDepth = 0;
        SetBacklogVoiceName("");
    }
    void ResetCurrentWindow() override {
        if (MessageWindow* w = MsgCurrentWindow()) {
            w->m_nState = WND_CLOSED;
            CursorHome(*w);
        }
        g_nQuoteDepth = 0;
        SetBacklogVoiceName("");
    }
    void RedrawShownWindowText() override {
        const MessageWindow* w = MsgCurrentWindow();
        // A hidden or closed window stays undrawn. Publish 0 changes the composed screen but
        // leaves showing it to a later publish.
        if (w && w->m_nState == WND_SHOWN) MsgRedrawWindowText(nullptr, 0);
    }
    bool PageEmpty() override { return PageText().empty(); }
    void TypeStep() override { TextTypeStep(); }
};

MsgWindowsSeam s_seam;

}  // namespace

IMessageWindows& MsgStoryWindowsSeam() { return s_seam; }
