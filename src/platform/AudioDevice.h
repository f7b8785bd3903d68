#pragma once
#include <cstdint>
#include <span>

namespace platform {

// Produces the device's output on demand: interleaved stereo, signed 16-bit, at the device rate.
class IAudioRenderer {
public:
    virtual ~IAudioRenderer() = default;
    // Fills all of out (frames x 2 samples). Called from the device's own thread.
    virtual void Render(std::span<int16_t> out) = 0;
};

// The one audio output of the program: 44,100 Hz, 16-bit, stereo.
class IAudioDevice {
public:
    static constexpr uint32_t kRate = 44100;
    static constexpr uint32_t kChannels = 2;

    virtual ~IAudioDevice() = default;
    // Starts pulling samples from renderer; false when there is no usable device.
    virtual bool Open(IAudioRenderer* renderer) = 0;
    // Stops pulling; once it returns the renderer is never called again.
    virtual void Close() = 0;
};

}  // namespace platform
