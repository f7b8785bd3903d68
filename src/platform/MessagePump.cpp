#include "platform/MessagePump.h"

#include "platform/Clock.h"
#include "platform/Services.h"
#include "platform/Window.h"

namespace platform {

uint32_t PumpSleepMs(bool hasActiveWindow, uint32_t now, uint32_t lastPump) {
    if (!hasActiveWindow) return 30;
    return ElapsedMs(now, lastPump) < 34 ? 1 : 0;
}

bool PumpOneMessage(CWindow& window, bool hasActiveWindow, uint32_t& lastPump) {
    Msg m;
    const bool got = window.PeekMessage(m);
    if (got) window.DispatchMessage(m);
    IClock& clock = Clock();
    clock.SleepMs(PumpSleepMs(hasActiveWindow, clock.NowMs(), lastPump));
    lastPump = clock.NowMs();
    return got;
}

}  // namespace platform
