/*
 * Adds texts to the backlog and divides them into pages. AddBacklogEntry measures a text on the
 * backlog window's grid, carries the used lines in g_nBacklogLines from call to call, and marks a
 * full page by putting \f at the end of its last record. BacklogTermGuard gives the newest record
 * such a mark for the length of one operation and then puts the old block back. Two small adapters
 * pass the adding, clearing and opening on to the story and message window seams.
 */
#include "story/present/backlog/BacklogEntries.h"

#include <cstring>
#include <string>

#include "savedata/Settings.h"
#include "story/present/backlog/BacklogRecord.h"
#include "story/present/backlog/BacklogView.h"
#include "story/present/window/MsgSeams.h"
#include "story/present/window/MessageWindow.h"
#include "story/present/text/TextLayout.h"
#include "story/script/ScriptTables.h"
#include "story/script/StorySeams.h"

namespace {

MessageWindow& BacklogWindow() {
    if (!g_apBacklogWindow) MsgCreateBacklogWindow();
    return *g_apBacklogWindow;
}

// The text without its final page code.
std::string_view WithoutPageCode(std::string_view text) {
    return EndsWithPageCode(text) ? text.substr(0, text.size() - 2) : text;
}

}  // namespace

void AddBacklogEntry(std::string_view text) {
    text = text.substr(0, text.find('\0'));
    MessageWindow& w = BacklogWindow();
    g_nBacklogSerial += 1;

    // The entry is measured on the backlog window's grid from its first cell.
    TextGrid grid = w;
    // The grid is a copy, so the measuring does not move the window's own text position.
    grid.m_nCurColumn = 0;
    grid.m_nCurLine = 0;
    bool laidOut = false;
    int n = LayoutTextLine(grid, text, &laidOut).m_nCurLine;
    const bool fullScreen = g_nTextMode == 2;
    if (fullScreen) n += laidOut ? 1 : 0;
    else n += 2;
    g_nBacklogLines += n;

    ScriptNode* newest = g_pBacklog.Tail();
    // A change of text mode starts a new page.
    if (newest && BacklogRecordOf(newest).textMode != g_nTextMode) g_nBacklogLines = w.m_nLines + 2;

    BacklogRecord r;
    r.textMode = g_nTextMode;
    std::memcpy(r.voice, g_szVoiceForBacklog, sizeof r.voice);
    r.voice[sizeof r.voice - 1] = '\0';
    // The pending voice belongs to this entry alone; left in place, it would be attached to the
    // next one too.
    std::memset(g_szVoiceForBacklog, 0, sizeof g_szVoiceForBacklog);
    r.left = w.m_nOriginX;
    r.right = r.left + ColumnStep(w) * w.m_nColumns;
    const int step = LineStep(w);
    // On a window of 10 lines a count of 11 still stays on the page and 12 starts a new one. The
    // mode change above forces a new page by setting the count to exactly that.
    if (g_nBacklogLines - 1 > w.m_nLines) {
        r.top = w.m_nOriginY;
        r.bottom = w.m_nOriginY + step * n - (fullScreen ? 0 : step);
        g_nBacklogLines = n;
        if (newest && !EndsWithPageCode(BacklogText(newest))) BacklogSetText(newest, std::string(BacklogText(newest)) + "\\f");
    } else {
        // With origin 100, step 20, a count of 5 and n 3, the entry spans 140 to 200; outside full
        // screen the gap line is taken off and it ends at 180.
        r.bottom = w.m_nOriginY + step * g_nBacklogLines;
        r.top = r.bottom - step * n;
        if (!fullScreen) r.bottom -= step;
        if (fullScreen && EndsWithPageCode(text)) g_nBacklogLines = 0;
        // This entry joins the newest record's page, so a page code there would split the page
        // between them.
        if (!fullScreen && newest && EndsWithPageCode(BacklogText(newest)))
            BacklogSetText(newest, std::string(WithoutPageCode(BacklogText(newest))));
    }
    BacklogAppend(r, text, g_nBacklogSerial);
}

int BacklogTerminateNewest(ScriptNode** node, ScriptValueBlock* oldValue, size_t* oldSize) {
    ScriptNode* newest = g_pBacklog.Tail();
    if (!newest || EndsWithPageCode(BacklogText(newest))) return 0;
    ScriptValueBlock old = std::move(newest->m_pValue);
    const size_t size = newest->m_nValueSize;
    // The copy is made from the old block, which the caller keeps.
    newest->m_pValue = std::make_unique<char[]>(size);
    // BacklogSetText takes the header from the node's block, and the text is read from it as well,
    // so the node needs a valid block after the move.
    std::memcpy(newest->m_pValue.get(), old.get(), size);
    BacklogSetText(newest, std::string(BacklogText(newest)) + "\\f");
    if (node) *node = newest;
    if (oldValue) *oldValue = std::move(old);
    if (oldSize) *oldSize = size;
    return 1;
}

void BacklogTermGuard::Apply() {
    // A second call must not overwrite the kept block, which is the only copy of the original
    // text.
    if (m_applied) return;
    m_applied = BacklogTerminateNewest(&m_node, &m_old, &m_oldSize) == 1;
    m_epoch = BacklogEpoch();
}

void BacklogTermGuard::Restore() {
    if (!m_applied) return;
    m_applied = false;
    // Records freed meanwhile took the node with them.
    if (m_epoch != BacklogEpoch()) return;
    m_node->m_pValue = std::move(m_old);
    m_node->m_nValueSize = m_oldSize;
}

namespace {

class BacklogSeam final : public IBacklog {
public:
    void AddEntry(std::string_view textSjis) override { AddBacklogEntry(textSjis); }
};

class BacklogMsgSeam final : public IMsgBacklog {
public:
    void ClearBacklog() override { ::ClearBacklog(); }
    // "wbl" 0 opens the backlog through the wheel handling.
    void OpenBacklog() override { MsgFrameSeam().PostWheel(kWheelUp); }
};

BacklogSeam s_seam;
BacklogMsgSeam s_msgSeam;

}  // namespace

IMsgBacklog& BacklogMsgSeam() { return s_msgSeam; }

IBacklog& BacklogStorySeam() { return s_seam; }
