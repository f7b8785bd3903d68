// The transition and fade commands: compose the new scene, take the windows off the picture,
// fill slot 0 of the effect queue and make the interpreter wait.
#include <string>

#include "archive/ArcGlobals.h"
#include "graphics/VirtualScreen.h"
#include "graphics/engine/ComposeScene.h"
#include "graphics/engine/LoadGraphic.h"
#include "platform/Clock.h"
#include "platform/Services.h"
#include "story/script/ArgRead.h"
#include "story/present/sprite/EffectLifecycle.h"
#include "story/present/sprite/EffectQueue.h"
#include "story/present/window/MessageWindow.h"
#include "story/present/window/MsgSeams.h"
#include "story/present/text/TextState.h"
#include "story/present/transition/Transitions.h"
#include "story/script/CommandTable.h"

using cmdarg::Int;

namespace {

constexpr int32_t kDefaultDuration = 1000;
constexpr int32_t kDefaultStripePeriod = 12;
// A rule name with ".msk" and the terminator fills at most 32 bytes.
constexpr size_t kRuleNameMax = 27;

int32_t Now() { return static_cast<int32_t>(platform::Clock().NowMs()); }

int32_t DurationArg(int i) {
    const int32_t d = Int(i);
    return d == 0 ? kDefaultDuration : d;
}

// Only 0 is the default in the script's terms; a negative period could never finish the growing
// wipes, so it takes the default as well.
int32_t StripePeriodArg(int i) {
    const int32_t n = Int(i);
    return n <= 0 ? kDefaultStripePeriod : n;
}

void CopyWhole(const VirtualScreen* src, VirtualScreen* dst) {
    if (src && dst) VS_Copy(0, 0, VirtualScreen::kWidth - 1, VirtualScreen::kHeight - 1, 0, 0, src, dst);
}

// Every shown window leaves the presented screen (its rectangle restored from the scene layer,
// its frame's rectangle published) and is closed.
void CloseShownWindows() {
    for (auto& w : g_apMsgWindow) {
        if (!w || w->m_nState != WND_SHOWN) continue;
        if (g_pvsScene && g_pvsScreen && w->m_nWidth > 0 && w->m_nHeight > 0)
            VS_Copy(w->m_nX, w->m_nY, w->m_nX + w->m_nWidth - 1, w->m_nY + w->m_nHeight - 1, w->m_nX, w->m_nY,
                    g_pvsScene, g_pvsScreen);
        MsgPublish(w->m_nX + w->m_Frame.x, w->m_nY + w->m_Frame.y, w->m_Frame.width, w->m_Frame.height);
        w->m_nState = WND_CLOSED;
    }
}

void CloseAllWindows() {
    for (auto& w : g_apMsgWindow)
        if (w) w->m_nState = WND_CLOSED;
}

// A transition that replaces a running one starts its counters afresh.
void ResetCounters() { g_TransitionProgress = TransitionProgress{}; }

void StartFade(int32_t id) {
    const int32_t duration = DurationArg(0);
    ComposeScene();
    CloseShownWindows();
    if (id == EFF_FADE_FROM_WHITE && g_pvsScreen) VS_Clear(g_pvsScreen, 0xFFFFFF);
    ResetCounters();
    EffectSet(id, duration, Now(), 0, 0, 0, 0, 0, 0);
    EffectBegin();
}

// The rule image "<name>.msk" from the graphic folder or archive into the table's first entry.
void LoadRuleImage(std::string_view name) {
    std::string file(SjisCut(name, kRuleNameMax));
    file += ".msk";
    LoadGraphic(g_apRuleImage[0], file, kGrpKindRule, g_pArcGrp, 0, 0);
}

struct UdEffect {
    int32_t id = EFF_CUT;
    int32_t p4 = 0;
    int32_t p5 = 0;
};

UdEffect EffectOfType(int32_t type) {
    if (type == 1) return {EFF_CROSS_FADE, DurationArg(1), Now()};
    if (type == 2) return {EFF_RULE_FADE, DurationArg(2), Now()};
    if (type >= 10 && type <= 13) return {EFF_STRIPE_FIRST + (type - 10), StripePeriodArg(1), 0};
    if (type >= 15 && type <= 18) return {EFF_STRIPE_FIRST + 4 + (type - 15), StripePeriodArg(1), 0};
    if (type >= 19 && type <= 39) return {type - 2, DurationArg(1), Now()};
    return {};  // 3-9, 14, above 39 and negative: a cut
}

}  // namespace

void Cmd_bout() { StartFade(EFF_FADE_TO_BLACK); }
void Cmd_bin() { StartFade(EFF_FADE_FROM_BLACK); }
void Cmd_wout() { StartFade(EFF_FADE_TO_WHITE); }
void Cmd_win() { StartFade(EFF_FADE_FROM_WHITE); }

void Cmd_ud() {
    const int32_t type = Int(0);
    if (type == 0) {
        ComposeScene();
        EffectSet(EFF_CUT, 0, 0, VirtualScreen::kWidth, VirtualScreen::kHeight, 0, 0, 0, 0);
        EffectBegin();
        return;
    }
    // The old picture without the windows is the "from" image, and is shown.
    CopyWhole(g_pvsNext, g_pvsPrev);
    CopyWhole(g_pvsNext, g_pvsScreen);
    ComposeScene();
    if (type == 2) LoadRuleImage(cmdarg::String(1));
    const UdEffect e = EffectOfType(type);
    ResetCounters();
    EffectSet(e.id, 0, 0, VirtualScreen::kWidth, VirtualScreen::kHeight, e.p4, e.p5, 0, 0);
    CloseAllWindows();
    EffectBegin();
}

std::span<const CommandBinding> TransitionCommandTable() {
    static constexpr CommandBinding kTable[] = {
        {"bout", &Cmd_bout},
        {"bin", &Cmd_bin},
        {"wout", &Cmd_wout},
        {"win", &Cmd_win},
        {"ud", &Cmd_ud},
    };
    return kTable;
}

void RegisterTransitionCommands() {
    RegisterCommands(TransitionCommandTable());
}
