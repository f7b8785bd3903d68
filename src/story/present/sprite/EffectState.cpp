/*
 * Holds the one effect record and binds the global names to its members as references.
 */
#include "story/present/sprite/EffectState.h"

EffectState g_EffectState;

std::array<EffectSlot, kEffectSlotCount>& g_aEffectSlot = g_EffectState.m_aEffectSlot;
TransitionProgress& g_TransitionProgress = g_EffectState.m_TransitionProgress;
std::array<GrpImage, kRuleImageCount>& g_apRuleImage = g_EffectState.m_apRuleImage;
int32_t& g_nColorFilterMode = g_EffectState.m_nColorFilterMode;
int32_t& g_nSpriteEffectStep = g_EffectState.m_nSpriteEffectStep;

// Assigning into the same object keeps those references valid.
void ResetEffectState() { g_EffectState = EffectState{}; }
