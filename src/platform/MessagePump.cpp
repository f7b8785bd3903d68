/*
 * Takes at most one message from the window per turn, dispatches it, then sleeps to pace the loop.
 * The caller keeps lastPump between turns, and both overloads update it.
 */
#include "platform/MessagePump.h"

#include "platform/Clock.h"
#include "platform/Input.h"
#include "platform/Services.h"
#include "platform/Window.h"

namespace platform {

uint32_t PumpSleepMs(bool hasActiveWindow, uint32_t now, uint32_t lastPump) {
    if (!hasActiveWindow) return 30;
    // 33 ms since the last turn still sleeps 1 ms; 34 ms gives 0.
    return ElapsedMs(now, lastPump) < 34 ? 1 : 0;
}

namespace {

bool TakeOneMessage(CWindow& window) {
    Msg m;
    const bool got = window.PeekMessage(m);
    if (got) window.DispatchMessage(m);
    return got;
}

void PaceTurn(bool hasActiveWindow, uint32_t& lastPump) {
    IClock& clock = Clock();
    clock.SleepMs(PumpSleepMs(hasActiveWindow, clock.NowMs(), lastPump));
    // Read again after the sleep, so the next interval leaves the sleep out.
    lastPump = clock.NowMs();
}

}  // namespace

bool PumpOneMessage(CWindow& window, bool hasActiveWindow, uint32_t& lastPump) {
    const bool got = TakeOneMessage(window);
    PaceTurn(hasActiveWindow, lastPump);
    return got;
}

bool PumpOneMessage(CWindow& window, IInput* input, uint32_t& lastPump) {
    const bool got = TakeOneMessage(window);
    PaceTurn(input && input->HasActiveWindow(), lastPump);
    return got;
}

}  // namespace platform
