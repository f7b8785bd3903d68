#pragma once
#include <cstdint>

// What the mixer sums: a source that adds frames of stereo output at the device rate.
class IMixerInput {
public:
    virtual ~IMixerInput() = default;
    // Adds frames of output into acc (frames x 2 samples), advancing the source.
    virtual void MixInto(int32_t* acc, uint32_t frames) = 0;
};
