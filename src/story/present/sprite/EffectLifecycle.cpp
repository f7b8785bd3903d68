/*
 * Keeps the wait state, the save lock and the effect queue in step when an effect starts or ends.
 */
#include "story/present/sprite/EffectLifecycle.h"

#include "savedata/Settings.h"
#include "story/present/sprite/CmdCentral.h"
#include "story/present/sprite/EffectQueue.h"
#include "story/script/ScriptModes.h"
#include "story/script/ScriptTick.h"
#include "story/script/WaitState.h"

void EffectBegin() {
    g_WaitState = PND_EFFECT;
    CentralDisableSaveLoad();
}

namespace {

void EndCommon() {
    CentralEnableSaveLoad();
    g_bFrameDue = 0;
}

}  // namespace

void EffectEnd() {
    EndWait();
    EffectPop();
    EndCommon();
}

void EffectEndGroup() {
    EndWait();
    // A plain pop would move the first queued move into slot 0 and leave it there as the running
    // effect.
    EffectQueueClear();
    EndCommon();
}

bool EffectMustFinish() { return IsSkipping() || g_bEffectsOff == 1; }
