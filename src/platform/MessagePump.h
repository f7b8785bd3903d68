#pragma once
#include <cstdint>

namespace platform {

class CWindow;
class IInput;

// One pump turn: at most one message is taken and dispatched; then the pacing sleep through the
// Clock service: 30 ms while the program has no active window, 1 ms when the previous turn
// ended at most 33 ms ago, otherwise a zero-length sleep; lastPump then holds the clock.
// CAppBase::PumpMessage and the run loop call this. Returns true when a message was dispatched.
bool PumpOneMessage(CWindow& window, bool hasActiveWindow, uint32_t& lastPump);
// The same, asking the input whether the window is active once the turn's message is taken: the
// window events just read (the activation of a window just shown among them) count at once.
bool PumpOneMessage(CWindow& window, IInput* input, uint32_t& lastPump);

// The pacing sleep alone, for loops that take their message elsewhere.
uint32_t PumpSleepMs(bool hasActiveWindow, uint32_t now, uint32_t lastPump);

// The longest a loop rests after a turn while it only waits (for the player or for a time) with
// nothing timed going on; input is seen within this.
inline constexpr uint32_t kIdleRestMs = 15;

}  // namespace platform
