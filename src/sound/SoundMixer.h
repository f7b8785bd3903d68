#pragma once
#include <mutex>
#include <span>
#include <vector>

#include "platform/AudioDevice.h"

class CSoundBuffer;

// Sums the buffers of all channels into the device's output, with saturation.
class CSoundMixer final : public platform::IAudioRenderer {
public:
    void Attach(CSoundBuffer* buffer);
    void Detach(CSoundBuffer* buffer);
    void Render(std::span<int16_t> out) override;

private:
    std::mutex m_mutex;
    std::vector<CSoundBuffer*> m_buffers;
};
