/*
 * Works on the eight slots as a fixed array in which an id of 0 marks a free place, so no count is
 * kept.
 */
#include "story/present/sprite/EffectQueue.h"

void EffectSet(int32_t id, int32_t target, int32_t p1, int32_t p2, int32_t p3, int32_t p4, int32_t p5, int32_t p6,
               int32_t p7) {
    g_aEffectSlot[0] = EffectSlot{id, target, p1, p2, p3, p4, p5, p6, p7};
    for (int i = 1; i < kEffectSlotCount; ++i) g_aEffectSlot[static_cast<size_t>(i)].id = 0;
}

void EffectEnqueue(int32_t id, int32_t target, int32_t p1, int32_t p2, int32_t p3, int32_t p4) {
    EffectSlot* slot = nullptr;
    if (id < EFF_QUEUED_FIRST) {
        slot = &g_aEffectSlot[0];
    } else {
        // The loop stops at the first free slot, so queued moves keep the order of their calls.
        for (int i = 1; i < kEffectSlotCount && !slot; ++i)
            if (g_aEffectSlot[static_cast<size_t>(i)].id == 0) slot = &g_aEffectSlot[static_cast<size_t>(i)];
    }
    if (!slot) return;
    *slot = EffectSlot{id, target, p1, p2, p3, p4, 0, 0, 0};
}

void EffectPop() {
    g_aEffectSlot[0].id = 0;
    for (int i = 0; i + 1 < kEffectSlotCount; ++i) g_aEffectSlot[static_cast<size_t>(i)] = g_aEffectSlot[static_cast<size_t>(i) + 1];
    // The loop copied slot 7 into slot 6; without this clearing the same move would stand in both.
    g_aEffectSlot[kEffectSlotCount - 1] = EffectSlot{};
}

void EffectQueueReset() { g_aEffectSlot.fill(EffectSlot{}); }

void EffectQueueClear() { g_aEffectSlot.fill(EffectSlot{}); }
