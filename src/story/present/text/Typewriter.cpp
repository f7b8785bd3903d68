#include "story/present/text/Typewriter.h"

#include <cstring>
#include <string>

#include "central/CentralFlags.h"
#include "graphics/CUBitBlt.h"
#include "platform/Clock.h"
#include "platform/Services.h"
#include "savedata/Settings.h"
#include "story/present/window/MessageWindow.h"
#include "story/present/window/MsgSeams.h"
#include "story/present/window/MsgPlate.h"
#include "story/present/window/MsgState.h"
#include "story/present/window/MsgTexts.h"
#include "story/present/window/MsgWindowDraw.h"
#include "story/present/text/TextLayout.h"
#include "story/present/text/TextState.h"
#include "story/script/ScriptModes.h"
#include "story/script/ScriptTables.h"
#include "story/script/ScriptTick.h"
#include "story/script/StorySeams.h"
#include "story/script/WaitState.h"

namespace {

// The end of the message whose finish was last handled: reaching it again (the interpreter has
// not yet moved on) must neither log the text twice nor start a second click wait.
const char*& s_pFinishedAt = g_MsgState.m_pFinishedAt;

bool IsEscape(unsigned char c) { return c == '\\' || c == '@'; }
bool Skipping(int s) { return s == SKIP_CTRL || s == SKIP_MODE; }

void AddWindowRect(CDrawRect& dirty, const MessageWindow& w) {
    dirty.AddRect(w.m_nX, w.m_nY, w.m_nX, w.m_nY, w.m_nWidth, w.m_nHeight);
}

void PlaceIcon(GrpImage& icon, const MessageWindow& w) {
    // On a full line there is no cell left for the icon, so it goes to the start of the row below.
    // With 20 columns, column 19 still keeps it on the line.
    if (w.m_nCurColumn < w.m_nColumns) {
        icon.x = w.m_nCursorX;
        icon.y = w.m_nCursorY;
    } else {
        icon.x = w.m_nOriginX;
        icon.y = static_cast<int16_t>(w.m_nCursorY + LineStep(w));
    }
}

void MarkRead() {
    MsgLineSeam().MarkRead();
}

// Appends [from, to) of the message to the page buffer.
void LogToPage(const char* from, const char* to) {
    if (from && to > from) PageAppend(std::string_view(from, static_cast<size_t>(to - from)));
}

// The time a cell waits for at the text speeds 0, 1 and 2.
constexpr uint32_t kCellMs[3] = {90, 45, 16};

bool PacedBySpeed() {
    // The range check also guards the kCellMs index. Speed 3 shows the rest at once, and higher
    // speeds type one item a step without a delay.
    return (g_nSkipState == SKIP_FORBIDDEN || g_nSkipState == SKIP_NORMAL) && g_nTextSpeed >= 0 && g_nTextSpeed <= 2;
}

const char* CvPrefix() {
    ScriptNode* v = g_ScriptRoot.m_pVars.Find("cv");
    // Null means the variable is missing or holds no string; the \c branch then reports it and
    // plays no voice.
    if (!v || v->m_cType != ST_STRING) return nullptr;
    return v->GetString();
}

}  // namespace

void ResetTypewriter() { s_pFinishedAt = nullptr; }

void BeginClickWait(uint32_t wait) {
    g_dwPromptIconTime = 0;
    g_WaitState = wait;
    ++g_MsgState.m_nClickWaitSerial;
}

uint32_t TypewriterPaceMs(uint32_t now) {
    if (SeamEffects().RunningEffect() != kEffectTypewriter || g_WaitState != PND_TEXT || !PacedBySpeed()) return 0;
    const MessageWindow* w = MsgCurrentWindow();
    if (!w || w->m_nState != WND_SHOWN) return 0;
    const uint32_t since = platform::ElapsedMs(now, g_dwLastCharTime);
    const uint32_t cell = kCellMs[g_nTextSpeed];
    // At speed 1 with 30 ms gone since the last cell, 45 - 30 = 15 ms remain. The comparison comes
    // first because the unsigned difference would wrap once the cell is overdue.
    return since < cell ? cell - since : 0;
}

void TextTypeStep() {
    if (SeamEffects().RunningEffect() != kEffectTypewriter) return;
    // A choice line runs only after the message before it has ended, and the typewriter stays
    // in its slot through that message's end; typing now would type the ended message again
    // and its end would replace the selection's wait with a click wait.
    if (g_WaitState == PND_SLCT) return;
    MessageWindow* w = MsgCurrentWindow();
    char* buf = MsgMessageBuffer();
    ScriptContext& ctx = g_ScriptRoot;
    if (!w || !buf || !ctx.m_pTextPos) return;

    // 1. A window the player hid comes back for the text.
    if (w->m_nState == WND_HIDDEN) {
        w->m_nState = WND_SHOWN;
        bool rebuilt = false;
        if (g_CentralFlags.m_bWindowsHidden) {
            MsgInputSeam().RebuildLayers(0);
            g_CentralFlags.m_bWindowsHidden = 0;
            rebuilt = true;
        }
        DrawMessageWindowFrame(kScreenScene, *w, kScreenComposed);
        if (rebuilt) MsgPublishAll();
        else MsgPublish(w->m_nX, w->m_nY, w->m_nWidth, w->m_nHeight);
    }

    // 2. Pacing. The fastest speed types everything up to the next click wait in one step; unlike
    // a click while typing it keeps the skip state, so that a "\p" inside the message still waits.
    int& skip = g_nSkipState;
    const uint32_t now = platform::Clock().NowMs();
    bool whole = false;
    if (skip == SKIP_FORBIDDEN || skip == SKIP_NORMAL) {
        if (PacedBySpeed()) {
            if (platform::ElapsedMs(now, g_dwLastCharTime) < kCellMs[g_nTextSpeed]) return;
        } else if (g_nTextSpeed == 3) {
            whole = true;
        }
    }
    g_dwLastCharTime = now;

    // 3. What the step publishes at its end.
    CUBitBlt dirty;
    if (w->HasFrame()) dirty.AddRect(w->m_nX, w->m_nY, w->m_nX, w->m_nY, w->m_Frame.width, w->m_Frame.height);
    else AddWindowRect(dirty, *w);
    if (w->HasFrame() && g_nTextMode == 1) {
        const int px = w->m_nX + kPlateOffsetX, py = w->m_nY + kPlateOffsetY;
        dirty.AddRect(px, py, px, py, MsgPlateWidth(), MsgPlateHeight());
    }

    // 4. The message.
    for (;;) {
        if (g_WaitState == PND_PPROMPT) break;
        char* p = ctx.m_pTextPos;
        const unsigned char c = static_cast<unsigned char>(*p);
        auto typeCell = [&](size_t len) {
            const std::string_view cell(p, len);
            TextDrawGlyph(*w, cell);
            const int q = QuoteDelta(CellCode(cell, 0));
            if (q) {
                g_nQuoteDepth += q;
                if (q < 0 && g_nQuoteDepth < 1) std::memset(g_szSpeaker, 0, sizeof g_szSpeaker);
            }
            const int x = w->m_nX + w->m_nCursorX, y = w->m_nY + w->m_nCursorY;
            dirty.AddRect(x, y, x, y, ColumnStep(*w), LineStep(*w));
            ctx.m_pTextPos = p + len;
            GridAdvance(*w);
            if (BreakAfterCell(*w, ctx.m_pTextPos)) GridNewLine(*w);
        };

        if (c == 0) {
            if (p == buf || p == s_pFinishedAt) break;
            s_pFinishedAt = p;
            LogToPage(ctx.m_pTextStart, p);
            PageAppend("\\n");
            ctx.m_pTextStart = buf;
            MarkRead();
            PlaceIcon(w->m_PPIcon, *w);
            GridNewLine(*w);
            if (Skipping(skip) || g_nTextSpeed > 3) {
                EndWait();
            } else {
                BeginClickWait(PND_PPROMPT);
                skip = SKIP_NORMAL;
                AddWindowRect(dirty, *w);
            }
            g_bFrameDue = 0;
            break;
        }
        s_pFinishedAt = nullptr;
        if (c == '[') {
            size_t i = 1;
            const std::string_view rest(p);
            while (i < rest.size() && rest[i] != ']') i += SjisCharLen(rest.substr(i));
            DrawSpeakerName(*w, rest.substr(1, i - 1), &dirty, 1, w->HasFrame() ? 1 : 0);
            ctx.m_pTextPos = p + std::min(i + 1, rest.size());
            w->m_nCurColumn = 0;
            w->m_nCurLine = 0;
            w->m_nCursorX = w->m_nOriginX;
            w->m_nCursorY = static_cast<int16_t>(w->m_nCursorY + LineStep(*w));
        } else if (IsEscape(c)) {
            const unsigned char e = static_cast<unsigned char>(p[1]);
            if (e == 'c' || e == 'C') {
                const std::string_view id = VoiceIdAt(std::string_view(p + 2), false);
                const char* prefix = CvPrefix();
                if (!prefix) {
                    MsgDebugBox(kMsgNoCv);
                    ctx.m_pTextPos = p + 2;  // the id is typed as text
                    break;
                }
                if (skip <= SKIP_SHOW_REST && g_nTextSpeed >= 0 && g_nTextSpeed <= 3)
                    MsgSoundSeam().PlayVoice(std::string(prefix) + std::string(id));
                ctx.m_pTextPos = p + 2 + id.size();
            } else if (e == 'n' || e == 'N') {
                ctx.m_pTextPos = p + 2;
                GridNewLine(*w);
            } else if (e == 'p' || e == 'P') {
                if (skip == SKIP_FORBIDDEN || skip == SKIP_NORMAL) {
                    PlaceIcon(w->m_PPIcon, *w);
                    BeginClickWait(PND_PPROMPT);
                    AddWindowRect(dirty, *w);
                }
                ctx.m_pTextPos = p + 2;
                LogToPage(ctx.m_pTextStart, ctx.m_pTextPos);
                ctx.m_pTextStart = ctx.m_pTextPos;
                g_bFrameDue = 0;
            } else if (e == 'f' || e == 'F') {
                SeamEffects().Pop();
                ctx.m_pTextPos = p + 2;
                if (Skipping(skip)) {
                    MsgEffectsSeam().EffectSet(kEffectPageEnd, 0);
                    break;
                }
                if (w->m_bFPFollow == -1) PlaceIcon(w->m_FPIcon, *w);
                BeginClickWait(PND_FPROMPT);
                SeamScreen().SetSaveLoadEnabled(true);
                LogToPage(ctx.m_pTextStart, ctx.m_pTextPos);
                ctx.m_pTextStart = buf;
                MarkRead();
                break;
            } else if (e == 'i') {
                ctx.m_pTextPos = p + 2;
                LogToPage(ctx.m_pTextStart, ctx.m_pTextPos);
                ctx.m_pTextStart = buf;
                MarkRead();
                g_bTextContinues = 1;
                EndWait();
                SeamEffects().Pop();
                break;
            } else if (e >= '0' && e <= '9') {
                typeCell(2);
            } else {
                ctx.m_pTextPos = p + 1;  // the escape character is dropped, the letter typed
                continue;
            }
        } else {
            typeCell(p[1] != '\0' ? 2 : 1);
        }

        // One item a step at normal speed; the rest at once while shown whole or skipping.
        if ((skip == SKIP_FORBIDDEN || skip == SKIP_NORMAL) && !whole) break;
        if ((skip == SKIP_CTRL || skip == SKIP_MODE) && g_bSkipReadOnly && MsgLineSeam().CurrentLineUnread()) {
            if (skip == SKIP_MODE) {
                MsgInputSeam().ToggleSkip();
            } else {
                skip = SKIP_NORMAL;
            }
            break;
        }
    }
}
