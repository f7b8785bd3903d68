#pragma once
#include <array>
#include <cstdint>

#include "graphics/engine/GrpImage.h"
#include "story/present/sprite/EffectQueue.h"
#include "story/present/sprite/SpriteOps.h"
#include "story/present/transition/Transitions.h"

// The story screen's sprite and effect words: the effect queue, the transition stepper's
// progress, the rule image of the running transition, the colour filter of loading sprites and
// the step of the running sprite effect. The globals of these names are references into
// g_EffectState.
// The sprite slots themselves are the graphics layer's SpriteSlotState, the kernels' phase and
// generator its TransitionKernelState. The record moves; a staging record is filled on its own
// and moved in whole.
struct EffectState {
    std::array<EffectSlot, kEffectSlotCount> m_aEffectSlot{};
    TransitionProgress m_TransitionProgress;
    std::array<GrpImage, kRuleImageCount> m_apRuleImage;
    int32_t m_nColorFilterMode = 0;
    int32_t m_nSpriteEffectStep = 0;  // progress of the running sprite effect, 0 at its start
};

extern EffectState g_EffectState;

// A fresh record (tests, shutdown).
void ResetEffectState();
