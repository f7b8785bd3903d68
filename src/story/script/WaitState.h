#pragma once
#include <cstdint>

// What the interpreter waits for. One value at a time; compared for equality.
enum WaitState : uint32_t {
    PND_NONE = 0,
    PND_EFFECT = 0x1,
    PND_WAIT = 0x2,
    PND_PAUSE = 0x4,
    PND_PPROMPT = 0x8,
    PND_FPROMPT = 0x10,
    PND_SLCT = 0x20,
    PND_BUTTON = 0x40,
    PND_TEXT = 0x80,
    PND_AVI = 0x1000,
    PND_FADE = 0x2000,
    PND_BACKLOG = 0x80000000u,
};

// Script lines run only while this is PND_NONE.
extern uint32_t& g_WaitState;
// The wait state kept aside while the backlog is shown (g_WaitState is PND_BACKLOG then).
extern uint32_t& g_nSavedWaitState;

// Every ender of a wait calls this: the state becomes PND_NONE, but an open backlog stays
// open. What ended is then also no longer waited for once the backlog closes, so the kept
// state is cleared as well.
void EndWait();

// Ends the wait only when it is one of `states` (a mask of WaitState bits; the kept state
// while the backlog is open). An ender that finishes one kind of wait leaves alone a wait
// that something else began in the meantime: a page end leaves the wait for a sound effect
// started by the line after a choice, a sound's end leaves the next page's click wait.
void EndWaitFor(uint32_t states);

// The waits a page end finishes: the typing and the click waits of the page.
inline constexpr uint32_t kPageWaits = PND_TEXT | PND_PPROMPT | PND_FPROMPT;
