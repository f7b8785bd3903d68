// One display tick of the screen transition in slot 0 of the effect queue.
#include <algorithm>
#include <span>

#include "central/CentralFlags.h"
#include "graphics/CBuffer.h"
#include "graphics/VirtualScreen.h"
#include "graphics/engine/ComposeScene.h"
#include "graphics/engine/DrawSprite.h"
#include "graphics/engine/EngineBlit.h"
#include "graphics/engine/EngineBlitViews.h"
#include "graphics/engine/ScriptButtons.h"
#include "platform/Clock.h"
#include "platform/Services.h"
#include "story/present/button/ButtonCommands.h"
#include "story/present/choice/ChoiceTable.h"
#include "story/present/choice/Choices.h"
#include "story/present/sprite/EffectLifecycle.h"
#include "story/present/sprite/EffectQueue.h"
#include "story/present/window/MessageWindow.h"
#include "story/present/window/MsgWindowDraw.h"
#include "story/present/sprite/SpriteOps.h"
#include "story/present/text/TextState.h"
#include "story/present/transition/TransitionFrames.h"
#include "story/present/transition/Transitions.h"
#include "story/script/CommandTable.h"
#include "story/script/MessageBuffer.h"
#include "story/script/ScriptTables.h"
#include "story/script/ScriptTick.h"
#include "story/script/WaitState.h"

namespace {

constexpr int kW = VirtualScreen::kWidth;
constexpr int kH = VirtualScreen::kHeight;
constexpr int32_t kStripeCountStart = -12;

void CopyWhole(const VirtualScreen* src, VirtualScreen* dst) {
    if (src && dst) VS_Copy(0, 0, kW - 1, kH - 1, 0, 0, src, dst);
}

bool InRange(int32_t id, int32_t first, int32_t last) { return id >= first && id <= last; }

// The ids whose progress runs to 512 at half the duration: two phases, out and in.
bool TwoPhase(int32_t id) { return id == EFF_RULE_FADE || id == 29 || id == 30 || InRange(id, 32, 36); }

// Time progress of a timed transition: e x 256 / D, or 2 x (e x 512 / D) for the two-phase ids;
// its end value at once while skipping, with effects off, or without a duration.
int32_t TimeProgress(int32_t id, uint32_t start, uint32_t duration) {
    const int32_t end = TwoPhase(id) ? 512 : 256;
    if (EffectMustFinish() || duration == 0) return end;
    const uint64_t e = platform::ElapsedMs(platform::Clock().NowMs(), start);
    const uint64_t p = TwoPhase(id) ? 2 * (e * 512 / duration) : e * 256 / duration;
    return static_cast<int32_t>(std::min<uint64_t>(p, static_cast<uint64_t>(end)));
}

void ParticlePass() { DrawParticlesAndOverlay(g_pvsScreen, 1); }

// The standard end: the new scene in every screen (the scene layer left alone while particles
// or the overlay run on it), particles over the presented screen, the effect ended.
int StandardFinish() {
    if (!IsOverlayLayerActive()) CopyWhole(g_pvsNext, g_pvsScene);
    CopyWhole(g_pvsNext, g_pvsPrev);
    CopyWhole(g_pvsNext, g_pvsScreen);
    ParticlePass();
    g_TransitionProgress.p = 256;
    EffectEnd();
    return 1;
}

// The end of the transitions that leave their last frame on the screen (ids 17, 19, 21).
int KeepLastFrame() {
    CopyWhole(g_pvsScreen, g_pvsPrev);
    ParticlePass();
    g_CentralFlags.m_bSceneChanged = 1;
    g_TransitionProgress.p = 256;
    g_TransitionProgress.hasShrinkRect = false;
    EffectEnd();
    return 1;
}

int PageEnd(int32_t id) {
    if (MessageWindow* w = MsgCurrentWindow()) {
        w->m_nCursorX = w->m_nOriginX;
        w->m_nCursorY = w->m_nOriginY;
        w->m_nCurColumn = 0;
        w->m_nCurLine = 0;
        // Id 1 publishes the window (the whole picture after a layer rebuild); id 2 leaves the
        // publishing to its starter.
        RedrawMessageWindow(*w, kScreenScene, id == EFF_PAGE_END ? 1 : 0);
    }
    EffectPop();
    PageClear();
    g_ScriptRoot.m_pTextStart = g_pMessageBuffer;
    g_ScriptRoot.m_pTextPos = g_pMessageBuffer;
    g_bFrameDue = 0;
    EndWaitFor(kPageWaits);
    return 0;
}

int Cut() {
    CopyWhole(g_pvsScene, g_pvsPrev);
    CopyWhole(g_pvsScene, g_pvsScreen);
    const MessageWindow* w = MsgCurrentWindow();
    if (w && w->m_nState == WND_SHOWN) MsgRedrawWindowText(nullptr, 0);
    EffectEnd();
    return 1;
}

const uint8_t* RuleMask() {
    const GrpImage& rule = g_apRuleImage[0];
    const bool whole = rule.pixels.size() >= static_cast<size_t>(kW) * kH && rule.width == kW && rule.height == kH;
    return whole ? rule.pixels.data() : nullptr;
}

int TimedFade(const EffectSlot& s, CBuffer& out, CBuffer& from, CBuffer& to) {
    int32_t& p = g_TransitionProgress.p;
    p = TimeProgress(s.id, static_cast<uint32_t>(s.p5), static_cast<uint32_t>(s.p4));
    if (s.id == EFF_CROSS_FADE) {
        if (p >= 256) return StandardFinish();
        transition::MixFade(out, from, to, static_cast<float>(p) / 256.0f);
    } else {
        p = std::max(p, 1);
        if (p >= 512) return StandardFinish();
        // Without a rule image the transition is a plain cross-fade over the same time.
        if (const uint8_t* mask = RuleMask()) transition::MaskFade(out, from, to, mask, static_cast<float>(p) / 512.0f);
        else transition::MixFade(out, from, to, static_cast<float>(p) / 512.0f);
    }
    ParticlePass();
    return 1;
}

// Ids 9 to 12: step k copies every n-th column or row, starting at k (9, 11) or n - k (10, 12).
int StripeStep(const EffectSlot& s, CBuffer& out, CBuffer& to) {
    int32_t& k = g_TransitionProgress.stripeStep;
    const int64_t n = s.p4;
    if (EffectMustFinish() || n <= 0 || k >= n) {
        k = 0;
        return StandardFinish();
    }
    const bool columns = s.id == 9 || s.id == 10;
    const int64_t limit = columns ? kW : kH;
    const int64_t first = (s.id == 9 || s.id == 11) ? k : n - k;
    for (int64_t v = first; v < limit; v += n) {
        if (columns) transition::CopyColumn(out, to, static_cast<int>(v));
        else transition::CopyRow(out, to, static_cast<int>(v));
    }
    ++k;
    ParticlePass();
    return 1;
}

// Ids 13 to 16: at count c the positions n x i + c (13, 15) or size - n x i - c (14, 16) for
// i = 0 .. n + c - 1 that lie in the picture; finished once n x c reaches the picture's size.
int GrowingStripeStep(const EffectSlot& s, CBuffer& out, CBuffer& to) {
    int32_t& c = g_TransitionProgress.stripeCount;
    const int64_t n = s.p4;
    const bool columns = s.id == 13 || s.id == 14;
    const int64_t size = columns ? kW : kH;
    if (EffectMustFinish() || n <= 0 || n * c >= size) {
        c = kStripeCountStart;
        return StandardFinish();
    }
    const bool mirrored = s.id == 14 || s.id == 16;
    for (int64_t i = 0; i < n + c; ++i) {
        const int64_t v = mirrored ? size - n * i - c : n * i + c;
        if (mirrored ? v < 0 : v >= size) break;  // the rest lies further outside
        if (v < 0 || v >= size) continue;
        if (columns) transition::CopyColumn(out, to, static_cast<int>(v));
        else transition::CopyRow(out, to, static_cast<int>(v));
    }
    ++c;
    ParticlePass();
    return 1;
}

int KernelStep(const EffectSlot& s, CBuffer& out, CBuffer& from, CBuffer& to) {
    int32_t& p = g_TransitionProgress.p;
    p = TimeProgress(s.id, static_cast<uint32_t>(s.p5), static_cast<uint32_t>(s.p4));
    const int32_t end = TwoPhase(s.id) ? 512 : 256;
    if (p >= end) {
        if ((s.id == 17 || s.id == 21) && transition::KernelLastFrame(s.id, out, from, to)) return KeepLastFrame();
        if (s.id == 19 && transition::HasKernel(19)) return KeepLastFrame();
        g_TransitionProgress.hasShrinkRect = false;
        g_TransitionProgress.prevRadius = -1;
        return StandardFinish();
    }
    if (s.id <= 28) p = std::clamp(p, 1, 255);
    if (!transition::KernelFrame(s.id, p, out, from, to)) return 0;
    ParticlePass();
    return 1;
}

void OffsetScene(CBuffer& out, int offset) {
    if (!g_pvsScene) return;
    ScreenRectLTRB rect{0, 0, kW - 1, kH - 1};
    const size_t bytes = static_cast<size_t>(out.Stride()) * static_cast<size_t>(out.Height());
    OffsetRectColours(rect, std::span<uint8_t>(out.Pixels(), bytes),
                      std::span<const uint8_t>(g_pvsScene->pixels, kScreenBytes), offset, offset, offset);
}

// Ids 71 to 74: the scene darkened (black) or lightened (white) by q, towards or away from the
// colour; at the end every screen shows the colour (71, 73) or the scene (72, 74).
int FadeStep(const EffectSlot& s, CBuffer& out) {
    const bool toColour = s.id == EFF_FADE_TO_BLACK || s.id == EFF_FADE_TO_WHITE;
    const bool white = s.id == EFF_FADE_TO_WHITE || s.id == EFF_FADE_FROM_WHITE;
    const uint32_t duration = static_cast<uint32_t>(s.target);
    int32_t q = 256;
    if (!EffectMustFinish() && duration != 0) {
        const uint64_t e = platform::ElapsedMs(platform::Clock().NowMs(), static_cast<uint32_t>(s.p1));
        q = static_cast<int32_t>(std::min<uint64_t>(e * 256 / duration, 256));
    }
    if (!toColour) q = 256 - q;
    if (toColour ? q >= 256 : q <= 0) {
        if (toColour) VS_Clear(g_pvsScene, white ? 0xFFFFFF : 0x000000);
        CopyWhole(g_pvsScene, g_pvsPrev);
        CopyWhole(g_pvsScene, g_pvsScreen);
        DrawParticlesAndOverlay(g_pvsScreen, 0);
        if (toColour) g_CentralFlags.m_nTransitionPhase = white ? 2 : 1;
        g_TransitionProgress.p = 256;
        EffectEnd();
        return 1;
    }
    OffsetScene(out, white ? q : -q);
    if (white) ParticlePass();
    return 1;
}

// The current window shown again over the scene (the layers rebuilt first when the windows
// were taken off the picture) and published.
void ShowCurrentWindow(MessageWindow& w) {
    w.m_nState = WND_SHOWN;
    RedrawMessageWindow(w, kScreenScene, 1);
}

// The end of the fade after a load: the loaded scene in every screen, the wait and the text
// flag of the loaded slot, the page back in its window, then the choices again or the
// typewriter restarted.
int LoadFadeEnd(const EffectSlot& s) {
    const int32_t waitState = s.p6;
    const int32_t textContinues = s.p7;
    CopyWhole(g_pvsScene, g_pvsPrev);
    CopyWhole(g_pvsScene, g_pvsScreen);
    g_TransitionProgress.p = 256;
    g_WaitState = static_cast<uint32_t>(waitState);
    if (g_WaitState == PND_SLCT) PlaceCursorOnFirstChoice();
    g_bTextContinues = textContinues;
    MessageWindow* w = MsgCurrentWindow();
    if (w && !PageText().empty()) {
        ShowCurrentWindow(*w);
        MsgRedrawWindowText(nullptr, 1);
    }
    EffectPop();
    if (g_WaitState == PND_SLCT) {
        if (w) {
            if (w->m_nState != WND_SHOWN) ShowCurrentWindow(*w);
            g_nChoiceHighlight = -1;
            MsgDrawChoices(*w, kScreenScene, 1);
        }
    } else {
        EffectSet(EFF_TYPEWRITER, g_nCurrentWindow, 0, 0, 0, 0, 0, 0, 0);
    }
    g_bFrameDue = 0;
    return 1;
}

// The loaded scene as the load composed it, its moving wave, particles or overlay one step on:
// the still scene under them, the system sprites, the buttons in their cells, the gauges.
void RecomposeLoadedScene() {
    if (VS_ScreenPassState() == 0 && !ParticlesOrOverlayOn()) return;
    ComposeStillScene(true);
    for (auto& b : g_apScriptButton)
        if (b && b->Visible()) DrawScriptButton(*b, g_pvsScene, b->image.currentCell, 1);
    DrawShownGauges();
}

// The fade after a load runs towards the composed scene, buttons, gauges and system sprites
// included (the next-scene layer holds the normal sprites alone); whatever moves on it keeps
// moving through the fade.
int LoadFadeStep(const EffectSlot& s, CBuffer& out, CBuffer& from) {
    int32_t& p = g_TransitionProgress.p;
    p = TimeProgress(s.id, static_cast<uint32_t>(s.p5), static_cast<uint32_t>(s.p4));
    if (p >= 256) return LoadFadeEnd(s);
    if (!g_pvsScene) return 0;
    RecomposeLoadedScene();
    CBuffer scene;
    engineblit::AimScreenView(scene, g_pvsScene->pixels);
    transition::MixFade(out, from, scene, static_cast<float>(p) / 256.0f);
    return 1;
}

}  // namespace

int EffectStepTransition(CBuffer& out, CBuffer& from, CBuffer& to) {
    const EffectSlot s = g_aEffectSlot[0];
    switch (s.id) {
        case EFF_PAGE_END:
        case EFF_PAGE_END_REDRAW:
            return PageEnd(s.id);
        case EFF_CUT:
            return Cut();
        case EFF_CROSS_FADE:
        case EFF_RULE_FADE:
            return TimedFade(s, out, from, to);
        case EFF_FADE_TO_BLACK:
        case EFF_FADE_FROM_BLACK:
        case EFF_FADE_TO_WHITE:
        case EFF_FADE_FROM_WHITE:
            return FadeStep(s, out);
        case EFF_LOAD_FADE:
            return LoadFadeStep(s, out, from);
        default:
            break;
    }
    if (InRange(s.id, 9, 12)) return StripeStep(s, out, to);
    if (InRange(s.id, 13, 16)) return GrowingStripeStep(s, out, to);
    if (InRange(s.id, EFF_KERNEL_FIRST, EFF_KERNEL_LAST)) return KernelStep(s, out, from, to);
    return 0;
}
