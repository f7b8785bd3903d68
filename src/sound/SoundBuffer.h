#pragma once
#include <cstdint>
#include <mutex>
#include <span>
#include <vector>

#include "platform/ZeroedAllocator.h"
#include "sound/HalfBandUpsampler.h"
#include "sound/MixerInput.h"
#include "sound/SoundFormat.h"

class CSoundNotify;

// One streamed buffer of the mixer (what a looping secondary buffer was): a ring of 16-bit
// frames read at its own rate, a volume level, and notifications when the play cursor reaches
// the start (event 0) or the half (event 1) of the ring and when playback stops (event 2).
class CSoundBuffer final : public IMixerInput {
public:
    CSoundBuffer(SoundFormat format, uint32_t bytes, CSoundNotify* notify, uint32_t deviceRate);

    const SoundFormat& Format() const { return m_format; }
    uint32_t Bytes() const { return m_frames * m_format.BlockAlign(); }

    // Copies bytes into the ring at a byte offset; whatever would pass the end is dropped.
    void Write(uint32_t offset, std::span<const uint8_t> data);
    void Fill(uint32_t offset, uint32_t count, uint8_t value);
    // Byte offsets of the play cursor (rounded down to a whole frame).
    void SetCurrentPosition(uint32_t offset);
    uint32_t GetCurrentPosition() const;
    // Starts looping playback. Starting at the beginning of the ring reports event 0 at once,
    // as the cursor is then at the start.
    void Play();
    // Stops playback; a playing buffer reports event 2.
    void Stop();
    bool IsPlaying() const;
    void SetVolume(int level);
    int GetVolume() const;

    // Adds frames of output (stereo, at the device rate) into acc, advancing the cursor.
    void MixInto(int32_t* acc, uint32_t frames) override;

private:
    void MixSpan(int32_t* acc, uint32_t n);
    // The doubled rate (a 22,050 Hz buffer on the 44,100 Hz device): through the half-band
    // filter, whose window follows the play cursor.
    void MixDoubled(int32_t* acc, uint32_t n);
    void FollowCursor(uint32_t frame);

    mutable std::mutex m_mutex;
    SoundFormat m_format;
    CSoundNotify* m_notify;
    std::vector<int16_t, platform::ZeroedAllocator<int16_t>> m_samples;  // zero pages until first written
    uint32_t m_frames;
    uint32_t m_halfFrames;
    uint64_t m_pos = 0;   // 32.32 fixed point, in frames of the buffer
    uint64_t m_step;      // cursor advance per output frame
    bool m_playing = false;
    bool m_silent = true;  // every byte of the ring is 0
    int m_level = 0;
    int32_t m_gain = 32768;
    CHalfBandUpsampler m_upsampler;
    uint32_t m_upCentre = 0;   // the ring frame at the filter window's centre
    bool m_upValid = false;    // false after a jump of the cursor: the window is filled anew
};
