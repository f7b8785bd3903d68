// The idle composition: while no sprite effect runs, animated sprites, the screen wave, the
// weather particles and the filter overlay keep moving, and the window text is drawn over them.
#include <cstdint>
#include <string>
#include <vector>

#include "central/CentralFlags.h"
#include "graphics/VirtualScreen.h"
#include "graphics/engine/ComposeScene.h"
#include "graphics/engine/AnimatedImages.h"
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

// Whether the animated scene draws sprite slot i: the background, the normal sprites and, with
// the window or the buttons, the system sprites.
bool DrawnOnAnimated(size_t i, bool windowShown) {
    const GrpImage* s = g_apSprite[i].get();
    if (!Shown(s)) return false;
    return i == 0 || s->layer == SPRITE_LAYER_NORMAL || (windowShown && SystemLayer(*s));
}

// The scene with every animated sprite one step on.
void ComposeAnimated(bool windowShown) {
    bool drawn = false;
    for (size_t i = 0; i < g_apSprite.size(); ++i) {
        if (!DrawnOnAnimated(i, windowShown)) continue;
        DrawOnScene(*g_apSprite[i]);
        drawn = true;
    }
    if (!drawn) {
        VS_Clear(g_pvsScene, g_crBackFill);
        DrawParticlesAndOverlay(g_pvsScene, 1);
    }
}

bool BeginsWithText(unsigned char c) { return (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xEF) || c == '\\' || c == '@'; }

// The page so far and, while a message is being typed (text waits at the read position), the
// part of it already typed; a message typed to its end is in the page already.
std::string WindowText() {
    std::string text(PageText());
    const char* from = g_ScriptRoot.m_pTextStart;
    const char* to = g_ScriptRoot.m_pTextPos;
    if (from && to && to > from && BeginsWithText(static_cast<unsigned char>(*to)))
        text.append(from, static_cast<size_t>(to - from));
    return text;
}

// Redraws the window with its text; an empty page shown at once moves the typewriter on.
void RedrawWindowText(MessageWindow& w, const std::string& text) {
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

// While the page waits for a click with only animated sprites moving, a draw whose frames equal
// those on the screen would compose the same picture again: it only steps the animation, and
// nothing is presented. The last composed picture is known by what it showed (every drawn
// sprite, its frames, the window and its text, the script's place) and by the animation's
// position it left, so that anything else that stepped or changed the sprites meanwhile brings
// a full composition.
struct ShownPicture {
    std::vector<uint32_t> look;
    std::vector<uint32_t> after;  // the animation's position after the picture's draw
    std::string text;
    bool known = false;
};
ShownPicture s_shown;

void AppendPointer(std::vector<uint32_t>& key, const void* p) {
    const auto v = reinterpret_cast<uintptr_t>(p);
    key.push_back(static_cast<uint32_t>(v));
    key.push_back(static_cast<uint32_t>(static_cast<uint64_t>(v) >> 32));
}

std::vector<uint32_t> LookNow(const MessageWindow& w) {
    std::vector<uint32_t> key;
    for (size_t i = 0; i < g_apSprite.size(); ++i) {
        if (!DrawnOnAnimated(i, true)) continue;
        const GrpImage& s = *g_apSprite[i];
        key.push_back(static_cast<uint32_t>(i));
        AppendPointer(key, &s);
        AppendPointer(key, s.pixels.data());
        key.push_back(static_cast<uint32_t>(s.pixels.size()));
        for (const char c : s.Name()) key.push_back(static_cast<unsigned char>(c));
        key.insert(key.end(), {static_cast<uint32_t>(s.x), static_cast<uint32_t>(s.y),
                               static_cast<uint32_t>(s.currentCell), static_cast<uint32_t>(s.cellRowsMinus1),
                               static_cast<uint32_t>(s.layer), static_cast<uint32_t>(s.format),
                               static_cast<uint32_t>(s.blendMode)});
        AppendAnimationLook(s, key);
    }
    AppendPointer(key, &w);
    AppendPointer(key, g_ScriptRoot.m_pNode);
    key.insert(key.end(), {static_cast<uint32_t>(w.m_nX), static_cast<uint32_t>(w.m_nY),
                           static_cast<uint32_t>(WindowOpacityLevel()), static_cast<uint32_t>(g_crBackFill),
                           static_cast<uint32_t>(g_WaitState), static_cast<uint32_t>(g_ScriptRoot.m_nLine)});
    return key;
}

std::vector<uint32_t> AnimationNow() {
    std::vector<uint32_t> key;
    for (size_t i = 0; i < g_apSprite.size(); ++i)
        if (DrawnOnAnimated(i, true)) AppendAnimationState(*g_apSprite[i], key);
    return key;
}

// Whether this draw is a page's click wait over animated sprites alone, whose picture can be
// told by LookNow.
bool WaitOverAnimation(const MessageWindow* w, const std::string& text) {
    return w && w->m_nState == WND_SHOWN && (g_WaitState == PND_PPROMPT || g_WaitState == PND_FPROMPT) &&
           IsSpriteAnimated(-1) != 0 && VS_ScreenPassState() == 0 && IsOverlayLayerActive() == 0 &&
           !(g_nTextSpeed == kTextSpeedAtOnce && text.empty());
}

}  // namespace

void ForgetIdlePicture() { s_shown = ShownPicture{}; }

int IdleComposition() {
    if (g_CentralFlags.m_nTransitionPhase != 0 || g_apSprite.empty() || g_CentralFlags.m_bSceneChanged == 1 ||
        !SomethingMoves()) {
        ForgetIdlePicture();
        return 0;
    }
    MessageWindow* w = MsgCurrentWindow();
    const bool windowShown = w && w->m_nState == WND_SHOWN;
    const bool buttonWait = g_WaitState == PND_BUTTON;
    const std::string text = windowShown ? WindowText() : std::string();
    if (!WaitOverAnimation(w, text)) {
        ForgetIdlePicture();
    } else {
        std::vector<uint32_t> look = LookNow(*w);
        if (s_shown.known && look == s_shown.look && text == s_shown.text && AnimationNow() == s_shown.after) {
            for (size_t i = 0; i < g_apSprite.size(); ++i)
                if (DrawnOnAnimated(i, true)) StepAnimation(*g_apSprite[i]);
            s_shown.after = AnimationNow();
            return 0;
        }
        s_shown.look = std::move(look);
        s_shown.text = text;
        s_shown.known = true;
    }
    // System sprites belong to the window, or to the buttons of a button wait.
    if (IsSpriteAnimated(-1)) ComposeAnimated(windowShown || buttonWait);
    else ComposeStillScene(windowShown || buttonWait);
    if (buttonWait) DrawButtonLayer();
    VS_Copy(0, 0, VirtualScreen::kWidth - 1, VirtualScreen::kHeight - 1, 0, 0, g_pvsScene, g_pvsScreen);
    if (g_WaitState == PND_BACKLOG) BacklogDrawPage();
    else if (windowShown) RedrawWindowText(*w, text);
    if (s_shown.known) s_shown.after = AnimationNow();
    return 1;
}
