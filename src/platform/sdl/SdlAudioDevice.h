#pragma once
#include <cstdint>

#include "platform/AudioDevice.h"

namespace platform {

// The audio device through SDL: one output opened at 44,100 Hz, signed 16-bit, stereo
// (SDL converts when the hardware wants another format).
class SdlAudioDevice final : public IAudioDevice {
public:
    SdlAudioDevice() = default;
    ~SdlAudioDevice() override;
    SdlAudioDevice(const SdlAudioDevice&) = delete;
    SdlAudioDevice& operator=(const SdlAudioDevice&) = delete;

    bool Open(IAudioRenderer* renderer) override;
    void Close() override;

private:
    static void Callback(void* self, uint8_t* stream, int len);
    IAudioRenderer* m_renderer = nullptr;
    uint32_t m_device = 0;
    bool m_subsystem = false;
};

}  // namespace platform
