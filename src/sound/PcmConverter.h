#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

#include "sound/SoundFormat.h"

// Turns 16-bit frames of a source's rate and channel count into a channel's format: mono is
// duplicated, stereo averaged to mono, further channels dropped, the rate changed by linear
// interpolation. Frames are queued with Push and taken with Pull; nothing is allocated once
// the queue has grown to the size a source feeds it in.
class CPcmConverter {
public:
    // src and dst are 16-bit formats.
    void Setup(SoundFormat src, SoundFormat dst);
    // True when the formats are equal: then the source should bypass the converter.
    bool Passthrough() const { return m_src == m_dst; }
    // Forgets queued frames (after a seek).
    void Reset();
    void Push(const int16_t* frames, size_t count);
    // Writes up to maxFrames output frames. Without atEnd the last queued frame is kept for
    // interpolation; with it the queue is drained, holding the last frame.
    size_t Pull(int16_t* out, size_t maxFrames, bool atEnd);
    // True when Pull with atEnd would still give a frame.
    bool HasPending() const;

private:
    SoundFormat m_src;
    SoundFormat m_dst;
    std::vector<int16_t> m_queue;  // frames in the destination's channel count
    size_t m_count = 0;            // frames queued
    uint64_t m_num = 0;            // next output position, in 1/dst.rate source frames
};
