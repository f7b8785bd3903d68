#pragma once
#include <array>
#include <cstddef>
#include <cstdint>

// Everything on the story screen that runs over several display ticks is an effect. Slot 0 of
// the queue holds the effect that runs now; slots 1 to 7 hold queued sprite moves that a group
// move plays together.
struct EffectSlot {
    int32_t id = 0;      // EffectId; 0 = free
    int32_t target = 0;  // sprite index (-1 all), window index or a duration, by id
    int32_t p1 = 0, p2 = 0, p3 = 0, p4 = 0, p5 = 0, p6 = 0, p7 = 0;
};

inline constexpr int kEffectSlotCount = 8;
extern std::array<EffectSlot, kEffectSlotCount>& g_aEffectSlot;

// The effect ids. Ids not named here start nothing and are ignored by the steppers.
enum EffectId : int32_t {
    EFF_NONE = 0,
    EFF_PAGE_END = 1,
    EFF_PAGE_END_REDRAW = 2,
    EFF_CUT = 5,
    EFF_CROSS_FADE = 6,
    EFF_RULE_FADE = 7,
    EFF_STRIPE_FIRST = 9,
    EFF_STRIPE_LAST = 16,
    EFF_KERNEL_FIRST = 17,
    EFF_KERNEL_LAST = 37,
    EFF_SPRITE_FIRST = 39,
    EFF_SPRITE_LAST = 64,
    EFF_GROUP_FIRST = 65,
    EFF_GROUP_LAST = 67,
    EFF_QUEUED_FIRST = 68,
    EFF_QUEUED_LAST = 70,
    EFF_FADE_TO_BLACK = 71,
    EFF_FADE_FROM_BLACK = 72,
    EFF_FADE_TO_WHITE = 73,
    EFF_FADE_FROM_WHITE = 74,
    EFF_TYPEWRITER = 75,
    EFF_GAUGE = 76,
    EFF_LOAD_FADE = 80,
};

// Slot 0 := {id, target, p1..p7}; the ids of slots 1 to 7 become 0, their other fields stay.
void EffectSet(int32_t id, int32_t target, int32_t p1, int32_t p2, int32_t p3, int32_t p4, int32_t p5, int32_t p6,
               int32_t p7);
// Ids below 68 go to slot 0, queued moves (68 and above) to the first free slot of 1 to 7;
// with slots 1 to 7 all taken nothing changes. p5 to p7 of the written slot become 0.
void EffectEnqueue(int32_t id, int32_t target, int32_t p1, int32_t p2, int32_t p3, int32_t p4);
// Frees slot 0, then moves slots 1 to 7 down one place; slot 7 is cleared.
void EffectPop();
// Id, target and parameters of all eight slots become 0 (the script state is reset).
void EffectQueueReset();
// Every field of all eight slots becomes 0 (the end of a group move).
void EffectQueueClear();
