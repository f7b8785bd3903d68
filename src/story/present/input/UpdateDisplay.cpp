#include "story/present/input/UpdateDisplay.h"

#include "graphics/CUBitBlt.h"
#include "graphics/VirtualScreen.h"
#include "platform/Clock.h"
#include "platform/Services.h"
#include "story/present/window/MessageWindow.h"
#include "story/present/window/MsgSeams.h"
#include "story/present/input/MsgInput.h"
#include "story/present/input/MsgInputSeams.h"
#include "story/present/window/MsgWindowDraw.h"
#include "story/present/text/TextState.h"
#include "story/script/ScriptModes.h"
#include "story/script/WaitState.h"

namespace {

// The page-end effect that ends a page wait while skipping.
constexpr int kEffectPageEndNow = 1;

bool HasPicture(const GrpImage& g) { return !g.pixels.empty() && g.width > 0 && g.height > 0; }

void DrawIcon(const GrpImage& icon, int cell, int x, int y) {
    const int rows = icon.cellRowsMinus1 + 1;
    MsgSceneSeam().DrawSprite(icon, cell, rows, x, y, g_pvsScreen, 255, nullptr);
}

// One frame of the click-wait icon: cells from the last to the first, then again.
void AnimatePromptIcon(const MessageWindow& w, const GrpImage& icon, CDrawRect& dirty) {
    if (!HasPicture(icon)) return;
    const int last = icon.cellRowsMinus1;
    const uint32_t now = platform::Clock().NowMs();
    uint32_t e = platform::ElapsedMs(now, g_dwPromptIconTime) / kPromptCellMs;
    if (e > static_cast<uint32_t>(last)) {
        g_dwPromptIconTime = now;
        e = 0;
    }
    const int x = w.m_nX + icon.x, y = w.m_nY + icon.y;
    const int cellH = icon.height / (last + 1);
    MsgRestoreIconCell(w, icon);
    DrawIcon(icon, last - static_cast<int>(e), x, y);
    dirty.AddRect(x, y, x, y, icon.width, cellH);
}

}  // namespace

void UpdateDisplay() {
    // Each update moves the time base on a little, so a cell lasts somewhat longer than 66 ms.
    ++g_dwPromptIconTime;
    IStoryInputSeams& seams = SeamStoryInput();
    seams.FadeTick();
    CUBitBlt dirty;
    if (seams.EffectFrameTick()) dirty.AddRect(0, 0, 0, 0, 1280, 720);

    const MessageWindow* w = MsgCurrentWindow();
    if (!w || w->m_nState != WND_SHOWN) return;
    if (g_WaitState != PND_PPROMPT && g_WaitState != PND_FPROMPT) return;
    if (IsSkipping()) {
        if (g_WaitState == PND_FPROMPT) seams.EffectSet(kEffectPageEndNow, 0);
        return;
    }
    AnimatePromptIcon(*w, g_WaitState == PND_FPROMPT ? w->m_FPIcon : w->m_PPIcon, dirty);
}
