// The idle composition: while no sprite effect runs, animated sprites, the screen wave, the
// weather particles and the filter overlay keep moving, and the window text is drawn over them.
#include <string>

#include "central/CentralFlags.h"
#include "graphics/VirtualScreen.h"
#include "graphics/engine/DrawSprite.h"
#include "graphics/engine/DrawSpriteCell.h"
#include "graphics/engine/GrpImage.h"
#include "graphics/engine/ScriptButtons.h"
#include "graphics/engine/SpriteSlots.h"
#include "savedata/Settings.h"
#include "story/present/backlog/BacklogView.h"
#include "story/present/button/ButtonCommands.h"
#include "story/present/sprite/SpriteEffects.h"
#include "story/present/sprite/SpriteOps.h"
#include "story/present/text/TextState.h"
#include "story/present/window/MessageWindow.h"
#include "story/present/window/MsgWindowDraw.h"
#include "story/script/ScriptModes.h"
#include "story/script/ScriptTables.h"
#include "story/script/ScriptTick.h"
#include "story/script/WaitState.h"

namespace {

constexpr int kTextSpeedAtOnce = 3;

bool Shown(const GrpImage* g) { return g != nullptr && g->name[0] != '\0'; }
bool SystemLayer(const GrpImage& g) { return g.layer >= 1; }  // 1..127; the bit 0x80 reads negative

void DrawOnScene(GrpImage& s) {
    DrawSprite(s, s.x, s.y, g_pvsScene, s.currentCell, s.cellRowsMinus1, 255, 1, 1);
}

bool SomethingMoves() {
    return IsSpriteAnimated(-1) != 0 || VS_ScreenPassState() != 0 || IsOverlayLayerActive() != 0;
}

// The scene with every animated sprite one step on.
void ComposeAnimated(bool windowShown) {
    bool drawn = false;
    for (size_t i = 0; i < g_apSprite.size(); ++i) {
        GrpImage* s = g_apSprite[i].get();
        if (!Shown(s)) continue;
        if (i != 0 && s->layer != SPRITE_LAYER_NORMAL && !(windowShown && SystemLayer(*s))) continue;
        DrawOnScene(*s);
        drawn = true;
    }
    if (!drawn) {
        VS_Clear(g_pvsScene, g_crBackFill);
        DrawParticlesAndOverlay(g_pvsScene, 1);
    }
}

// The still scene under a moving wave, particles or overlay.
void ComposeStill(bool windowShown) {
    if (VS_ScreenPassState() != 0) ApplyScreenWave(1);
    else VS_Copy(0, 0, VirtualScreen::kWidth - 1, VirtualScreen::kHeight - 1, 0, 0, g_pvsNext, g_pvsScene);
    DrawParticlesAndOverlay(g_pvsScene, 1);
    if (!windowShown) return;
    for (auto& s : g_apSprite)
        if (Shown(s.get()) && SystemLayer(*s)) DrawOnScene(*s);
}

bool BeginsWithText(unsigned char c) { return (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xEF) || c == '\\' || c == '@'; }

// The page so far and, while a message is being typed (text waits at the read position), the
// part of it already typed; a message typed to its end is in the page already.
void RedrawWindowText(MessageWindow& w) {
    std::string text(PageText());
    const char* from = g_ScriptRoot.m_pTextStart;
    const char* to = g_ScriptRoot.m_pTextPos;
    if (from && to && to > from && BeginsWithText(static_cast<unsigned char>(*to)))
        text.append(from, static_cast<size_t>(to - from));
    if (g_nTextSpeed == kTextSpeedAtOnce && text.empty()) {
        w.m_nCursorX = w.m_nOriginX;
        w.m_nCursorY = w.m_nOriginY;
        w.m_nCurColumn = 0;
        w.m_nCurLine = 0;
        RedrawMessageWindow(w, kScreenScene, 0);
        if (!IsSkipping()) StepTypewriterIfActive();
        return;
    }
    MsgRedrawWindowText(text.c_str(), 0);
}

// A button wait over moving sprites keeps its buttons: the gauges and the buttons in their
// present cells go back over the recomposed scene.
void DrawButtonLayer() {
    DrawShownGauges();
    for (auto& b : g_apScriptButton)
        if (b && b->Visible()) DrawScriptButton(*b, g_pvsScene, b->image.currentCell, 1);
}

}  // namespace

int IdleComposition() {
    if (g_CentralFlags.m_nTransitionPhase != 0 || g_apSprite.empty() || g_CentralFlags.m_bSceneChanged == 1 ||
        !SomethingMoves())
        return 0;
    MessageWindow* w = MsgCurrentWindow();
    const bool windowShown = w && w->m_nState == WND_SHOWN;
    const bool buttonWait = g_WaitState == PND_BUTTON;
    // System sprites belong to the window, or to the buttons of a button wait.
    if (IsSpriteAnimated(-1)) ComposeAnimated(windowShown || buttonWait);
    else ComposeStill(windowShown || buttonWait);
    if (buttonWait) DrawButtonLayer();
    VS_Copy(0, 0, VirtualScreen::kWidth - 1, VirtualScreen::kHeight - 1, 0, 0, g_pvsScene, g_pvsScreen);
    if (g_WaitState == PND_BACKLOG) BacklogDrawPage();
    else if (windowShown) RedrawWindowText(*w);
    return 1;
}
