#pragma once
#include <atomic>
#include <cstdint>
#include <mutex>
#include <span>
#include <vector>

#include "sound/MixerInput.h"

// A movie's sound on the mixer: decoded stereo frames at the device rate waiting to be played,
// a level, and the count of frames played, which is the movie's clock.
class CMovieAudio final : public IMixerInput {
public:
    void Push(std::span<const int16_t> samples);
    // Frames waiting to be played.
    size_t Queued() const;
    // Frames handed to the device since the last Clear.
    uint64_t Played() const { return m_played.load(); }
    // Frames heard by now: the last block handed to the device plays over its own length, so
    // the position moves on smoothly between the device's requests.
    uint64_t HeardAt(uint32_t nowMs) const;
    void SetPlaying(bool playing);
    // Drops what waits and starts the played count again.
    void Clear();
    // The level in hundredths of a decibel (-10000 silent, 0 full).
    void SetLevel(int level);
    int Level() const;

    void MixInto(int32_t* acc, uint32_t frames) override;

private:
    mutable std::mutex m_mutex;
    std::vector<int16_t> m_samples;
    size_t m_read = 0;
    bool m_playing = false;
    int m_level = 0;
    int32_t m_gain = 32768;
    std::atomic<uint64_t> m_played{0};
    bool m_stamped = false;
    uint32_t m_stampMs = 0;      // the program's clock at the last block
    uint64_t m_blockFrames = 0;  // frames handed to the device at that moment
};
