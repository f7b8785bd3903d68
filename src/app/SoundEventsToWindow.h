#pragma once
#include <deque>
#include <mutex>
#include <string>
#include <utility>

#include "sound/SoundEvents.h"

// The sound threads' events as window messages: an end becomes WM_USER+1 (channel in
// wParam, play serial in lParam); an error is kept here and announced with WM_USER+2, and the
// main thread shows it when that message arrives.
class CSoundEventsToWindow final : public ISoundEvents {
public:
    static constexpr unsigned kSoundErrorMessage = 0x0400 + 2;

    void PostSoundEnded(int channel, uint32_t serial) override;
    void PostError(std::string caption, std::string text) override;
    // Main thread: shows every error that arrived.
    void ShowPendingErrors();

private:
    std::mutex m_mutex;
    std::deque<std::pair<std::string, std::string>> m_errors;
};

CSoundEventsToWindow& SoundEventsToWindow();
