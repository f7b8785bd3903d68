#pragma once
#include <cstdint>

// A PCM format: rate, channel count and bits per sample (little-endian, signed above 8 bits).
struct SoundFormat {
    uint32_t rate = 0;
    uint16_t channels = 0;
    uint16_t bits = 16;

    uint32_t BlockAlign() const { return channels * bits / 8u; }
    uint32_t BytesPerSecond() const { return BlockAlign() * rate; }
    bool operator==(const SoundFormat&) const = default;
};
