#include "story/present/sprite/EffectFrameTick.h"

#include "central/CentralFlags.h"
#include "graphics/CBuffer.h"
#include "graphics/VirtualScreen.h"
#include "graphics/engine/DrawSprite.h"
#include "graphics/engine/EngineBlitViews.h"
#include "platform/Clock.h"
#include "platform/Services.h"
#include "story/present/sprite/EffectLifecycle.h"
#include "story/present/sprite/EffectQueue.h"
#include "story/present/sprite/SpriteEffects.h"
#include "story/present/sprite/SpriteOps.h"
#include "story/script/CommandTable.h"
#include "story/script/MessageBuffer.h"
#include "story/script/ScriptTables.h"
#include "story/script/ScriptTick.h"
#include "story/script/StorySeams.h"
#include "story/script/WaitState.h"


namespace {

EffectSteppers s_steppers;

bool InRange(int32_t id, int32_t first, int32_t last) { return id >= first && id <= last; }

void CopyWhole(const VirtualScreen* src, VirtualScreen* dst) {
    if (src && dst) VS_Copy(0, 0, VirtualScreen::kWidth - 1, VirtualScreen::kHeight - 1, 0, 0, src, dst);
}

// Duration and start of a timed transition or fade; false for the ids that count ticks.
bool Timing(const EffectSlot& s, uint32_t* duration, uint32_t* start) {
    // The slot's fields mean different things by id. These ids keep the duration in p4 and the
    // start in p5, while the black and white fades below keep them in target and p1.
    if (s.id == EFF_CROSS_FADE || s.id == EFF_RULE_FADE || InRange(s.id, EFF_KERNEL_FIRST, EFF_KERNEL_LAST) ||
        s.id == EFF_LOAD_FADE) {
        *duration = static_cast<uint32_t>(s.p4);
        *start = static_cast<uint32_t>(s.p5);
        return true;
    }
    if (InRange(s.id, EFF_FADE_TO_BLACK, EFF_FADE_FROM_WHITE)) {
        *duration = static_cast<uint32_t>(s.target);
        *start = static_cast<uint32_t>(s.p1);
        return true;
    }
    return false;
}

bool IsTransition(int32_t id) {
    // One range covers stripes and kernels, 9 to 37, since their ids adjoin.
    return id == EFF_CROSS_FADE || id == EFF_RULE_FADE || InRange(id, EFF_STRIPE_FIRST, EFF_KERNEL_LAST) ||
           InRange(id, EFF_FADE_TO_BLACK, EFF_FADE_FROM_WHITE) || id == EFF_LOAD_FADE;
}

// Pops the slot itself instead of calling EffectEnd, because a page end releases the page waits
// and rewinds the text to the start of the message buffer. It returns 0 even though the effect is
// over.
int EndPage() {
    SeamWindows().EndPageWhileSkipping();
    EffectPop();
    g_ScriptRoot.m_pTextStart = g_pMessageBuffer;
    g_ScriptRoot.m_pTextPos = g_pMessageBuffer;
    g_bFrameDue = 0;
    EndWaitFor(kPageWaits);
    return 0;
}

int ShowCut() {
    CopyWhole(g_pvsScene, g_pvsPrev);
    CopyWhole(g_pvsScene, g_pvsScreen);
    // Must follow the copies, which overwrite the whole presented screen.
    SeamWindows().RedrawShownWindowText();
    EffectEnd();
    return 1;
}

// The final picture of a transition: the new scene in every screen, particles over it.
int FinishTransition(int32_t id) {
    if (id == EFF_FADE_TO_BLACK || id == EFF_FADE_TO_WHITE) {
        VS_Clear(g_pvsScene, id == EFF_FADE_TO_BLACK ? 0x000000 : 0xFFFFFF);
        CopyWhole(g_pvsScene, g_pvsPrev);
        CopyWhole(g_pvsScene, g_pvsScreen);
        DrawParticlesAndOverlay(g_pvsScreen, 0);
        // Records which plain colour now fills the screen: 1 for black, 2 for white.
        g_CentralFlags.m_nTransitionPhase = id == EFF_FADE_TO_BLACK ? 1 : 2;
    } else if (id == EFF_FADE_FROM_BLACK || id == EFF_FADE_FROM_WHITE) {
        CopyWhole(g_pvsScene, g_pvsPrev);
        CopyWhole(g_pvsScene, g_pvsScreen);
        DrawParticlesAndOverlay(g_pvsScreen, 0);
    } else {
        // While the overlay layer is active the scene keeps its own content; the previous and
        // presented screens take the new picture either way.
        if (!IsOverlayLayerActive()) CopyWhole(g_pvsNext, g_pvsScene);
        CopyWhole(g_pvsNext, g_pvsPrev);
        CopyWhole(g_pvsNext, g_pvsScreen);
        DrawParticlesAndOverlay(g_pvsScreen, 1);
    }
    EffectEnd();
    return 1;
}

class EffectQueueSeam final : public IEffects {
public:
    // Going through EffectSet also drops any moves queued in slots 1 to 7.
    void StartTypewriter(int window) override { EffectSet(EFF_TYPEWRITER, window, 0, 0, 0, 0, 0, 0, 0); }
    void ResetQueue() override { EffectQueueReset(); }
    int RunningEffect() override { return g_aEffectSlot[0].id; }
    void Pop() override { EffectPop(); }
};
EffectQueueSeam s_seam;

}  // namespace

void SetEffectSteppers(const EffectSteppers& steppers) { s_steppers = steppers; }
const EffectSteppers& GetEffectSteppers() { return s_steppers; }

int EffectStandInTransition(CBuffer&, CBuffer&, CBuffer&) {
    const EffectSlot& s = g_aEffectSlot[0];
    if (s.id == EFF_PAGE_END || s.id == EFF_PAGE_END_REDRAW) return EndPage();
    if (s.id == EFF_CUT) return ShowCut();
    if (!IsTransition(s.id)) return 0;
    uint32_t duration = 0, start = 0;
    const bool timed = Timing(s, &duration, &start);
    // Ids without timing are due on their first tick. A cross fade with p4 = 500 and p5 = 2000
    // returns 0 until the clock reaches 2500, unless EffectMustFinish cuts it short.
    const bool due = !timed || platform::ElapsedMs(platform::Clock().NowMs(), start) >= duration;
    if (!EffectMustFinish() && !due) return 0;
    return FinishTransition(s.id);
}

namespace {

// The constructor dereferences all four screens, so ScreensExist must hold before one is made.
struct ScreenViews {
    CBuffer screen, prev, scene, next;
    ScreenViews() {
        engineblit::AimScreenView(screen, g_pvsScreen->pixels);
        engineblit::AimScreenView(prev, g_pvsPrev->pixels);
        engineblit::AimScreenView(scene, g_pvsScene->pixels);
        engineblit::AimScreenView(next, g_pvsNext->pixels);
    }
};

bool ScreensExist() { return g_pvsScreen && g_pvsPrev && g_pvsScene && g_pvsNext; }

int StepTransition(ScreenViews& v) {
    auto transition = s_steppers.stepTransition ? s_steppers.stepTransition : &EffectStandInTransition;
    return transition(v.screen, v.prev, v.next);
}

}  // namespace

int EffectFrameTick() {
    if (!ScreensExist()) return 0;
    ScreenViews v;
    // Both results are stored before they are combined, so a sprite change never short-circuits
    // the transition step. That step sees slot 0 as the sprite step left it.
    const int a = EffectStepSprites(v.screen, v.next);
    const int b = StepTransition(v);
    return a != 0 || b != 0 ? 1 : 0;
}

void EffectEndPendingPageEnd() {
    const int32_t id = g_aEffectSlot[0].id;
    // Any other effect in slot 0 is left to run at its normal pace.
    if ((id != EFF_PAGE_END && id != EFF_PAGE_END_REDRAW) || !ScreensExist()) return;
    ScreenViews v;
    StepTransition(v);
}

IEffects& EffectStorySeam() { return s_seam; }

void ResetEffects() {
    s_steppers = EffectSteppers{};
}
