/*
 * Turns a choice line of the script into the choice table of the current window and starts the
 * selection. BeginChoiceLine gives every slot a default place, ReadChoices fills the texts in
 * order and pushes later slots down as a text wraps, and only then are the choices drawn. The two
 * seam objects at the end hold no state and forward to the same functions and tables.
 */
#include <cstring>

#include "platform/Sjis.h"
#include "story/script/ReadMarks.h"
#include "savedata/Settings.h"
#include "story/present/window/MsgSeams.h"
#include "story/present/choice/Choices.h"
#include "story/present/window/MessageWindow.h"
#include "story/present/input/MsgInput.h"
#include "story/present/sprite/EffectFrameTick.h"
#include "story/present/window/MsgWindowDraw.h"
#include "story/present/text/TextLayout.h"
#include "story/present/text/TextState.h"
#include "story/script/Interpreter.h"
#include "story/script/ScriptMessage.h"
#include "story/script/ScriptModes.h"
#include "story/script/StorySeams.h"
#include "story/script/WaitState.h"

namespace {

// Stacks the slots in one column from the window's text cursor: with a cursor y of 10 and a line
// step of 30, slot 2 starts at 70. Slots not yet filled need their place too, because GrowChoice
// shifts them.
void ResetSlots(const MessageWindow& w) {
    const int width = ColumnStep(w) * w.m_nColumns;
    const int height = LineStep(w);
    for (int i = 0; i < kChoiceSlots; ++i) {
        Choice& c = g_aChoice[static_cast<size_t>(i)];
        c = Choice{};
        c.m_nWidth = static_cast<int16_t>(width);
        c.m_nHeight = static_cast<int16_t>(height);
        c.m_nX = static_cast<int16_t>(w.m_nCursorX + width * (i / kChoiceSlots));
        c.m_nY = static_cast<int16_t>(w.m_nCursorY + height * (i % kChoiceSlots));
    }
}

// The choice grows by one line step and every later slot moves down by one.
void GrowChoice(int index, int step) {
    g_aChoice[static_cast<size_t>(index)].m_nHeight = static_cast<int16_t>(g_aChoice[static_cast<size_t>(index)].m_nHeight + step);
    for (int j = index + 1; j < kChoiceSlots; ++j)
        g_aChoice[static_cast<size_t>(j)].m_nY = static_cast<int16_t>(g_aChoice[static_cast<size_t>(j)].m_nY + step);
}

// A lead byte counts as two only with a non-NUL byte after it, so a lone one at the end never
// carries the position past the line.
size_t CharLen(std::string_view s, size_t at) {
    const auto c = static_cast<unsigned char>(s[at]);
    return platform::IsStoryLead(c) && at + 1 < s.size() && s[at + 1] != '\0' ? 2 : 1;
}

// Reads the choices from the first "/" on; true when the selection is complete ("//", or a
// sixteenth choice that does not fit).
bool ReadChoices(const MessageWindow& w, std::string_view line) {
    // Bytes per line, two to a column: 20 columns give 40, so a text of 40 bytes ends two line
    // steps high. Without columns this is 0 and no choice grows.
    const size_t perLine = static_cast<size_t>(w.m_nColumns > 0 ? w.m_nColumns : 0) * 2;
    const int step = LineStep(w);
    size_t p = line.find('/');
    while (p != std::string_view::npos && p < line.size() && line[p] == '/') {
        if (g_nChoiceCount == kChoiceSlots) {
            ShowDebugBox(SjisText("選択肢は 15 個までです。16 個目からは表示されません。"));
            return true;
        }
        ++p;
        const int index = g_nChoiceCount++;
        Choice& c = g_aChoice[static_cast<size_t>(index)];
        size_t length = 0, onLine = 0;
        bool cut = false;
        for (;;) {
            // A text that fills its line exactly also grows by a line.
            if (!cut && perLine > 0 && onLine >= perLine) {
                GrowChoice(index, step);
                onLine = 0;
            }
            if (p >= line.size() || line[p] == '\0' || line[p] == '/') break;
            const size_t n = CharLen(line, p);
            // The strict comparison leaves the last byte as the NUL that ResetSlots put there.
            if (!cut && length + n < Choice::kTextSize) {
                std::memcpy(c.m_szText + length, line.data() + p, n);
                length += n;
                onLine += n;
            } else {
                cut = true;  // the rest of an over-long text is dropped
            }
            p += n;
        }
        if (p >= line.size() || line[p] != '/') return false;  // the line ended without "//"
        // The slash that closes one choice also opens the next: in "/A/B//" the slash at 2 ends A
        // and starts B, and the pair at 4 and 5 ends the selection.
        if (p + 1 < line.size() && line[p + 1] == '/') return true;
    }
    return false;
}

}  // namespace

void BeginChoiceLine(std::string_view line) {
    g_bStepAgain = 0;
    MessageWindow* w = MsgCurrentWindow();
    if (!w) {
        ShowDebugBox(SjisText("名前ラベルを表示するカレントウィンドウが設定されていません。"));
        return;
    }
    // The page a taken choice ended is emptied before the new choices are laid out on it.
    EffectEndPendingPageEnd();
    if (w->m_nState != WND_SHOWN) {
        w->m_nState = WND_SHOWN;
        RedrawMessageWindow(*w, kScreenScene, 1);
    }
    ResetSlots(*w);
    g_nChoiceCount = 0;
    // A line without its end leaves the wait state as it was, yet the choices read so far are
    // still drawn.
    if (ReadChoices(*w, line)) g_WaitState = PND_SLCT;
    MarkRead();
    // Reset before the drawing, so no choice of the new table takes the highlight of the last
    // selection.
    g_nChoiceHighlight = -1;
    MsgDrawChoices(*w, kScreenScene, 1);
    MsgPublish(w->m_nX, w->m_nY, w->m_nWidth, w->m_nHeight);
    PlaceCursorOnFirstChoice();
    if (g_nSkipState == SKIP_MODE) {
        MsgInputSeam().ToggleSkip();
    }
}

namespace {

class ChoiceSeam final : public IChoices {
public:
    void BeginChoices(std::string_view lineSjis) override { BeginChoiceLine(lineSjis); }
};

class ChoiceMsgSeam final : public IMsgChoices {
public:
    void DrawChoices() override {
        if (MessageWindow* w = MsgCurrentWindow()) MsgDrawChoices(*w, kScreenScene, 0);
    }
};

ChoiceSeam s_seam;
ChoiceMsgSeam s_msgSeam;

}  // namespace

IMsgChoices& ChoiceMsgSeam() { return s_msgSeam; }

IChoices& ChoiceStorySeam() { return s_seam; }
