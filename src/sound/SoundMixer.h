#pragma once
#include <mutex>
#include <span>
#include <vector>

#include "platform/AudioDevice.h"
#include "sound/MixerInput.h"

// Sums the buffers of all channels (and a playing movie's sound) into the device's output,
// with saturation.
class CSoundMixer final : public platform::IAudioRenderer {
public:
    void Attach(IMixerInput* input);
    void Detach(IMixerInput* input);
    void Render(std::span<int16_t> out) override;

private:
    std::mutex m_mutex;
    std::vector<IMixerInput*> m_buffers;
};
