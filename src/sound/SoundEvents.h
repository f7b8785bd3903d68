#pragma once
#include <cstdint>
#include <string>

// What the sound threads hand to the main thread. The central object connects it to its
// message queue: PostSoundEnded becomes WM_USER+1 with the channel in wParam, PostError a
// message box shown on the main thread (worker threads never show one themselves).
class ISoundEvents {
public:
    static constexpr unsigned kSoundEndMessage = 0x0400 + 1;  // WM_USER+1

    virtual ~ISoundEvents() = default;
    // serial tells which play of the channel ended (CSoundManager::IsCurrentEnd).
    virtual void PostSoundEnded(int channel, uint32_t serial) = 0;
    // Caption and text are Shift-JIS.
    virtual void PostError(std::string caption, std::string text) = 0;
};
