/*
 * Channels are converted on the way into the queue and the rate on the way out, so queued frames
 * have the destination's channel count but still the source's rate. The read position m_num counts
 * in 1/dst.rate of a source frame from the first queued frame, so adding src.rate for each output
 * frame builds up no rounding error. Setup must run first, as Pull and HasPending divide by the
 * destination rate.
 */
#include "sound/PcmConverter.h"

#include <algorithm>
#include <cstring>

void CPcmConverter::Setup(SoundFormat src, SoundFormat dst) {
    m_src = src;
    m_dst = dst;
    m_queue.assign(8192u * dst.channels, 0);
    Reset();
}

void CPcmConverter::Reset() {
    m_count = 0;
    m_num = 0;
}

void CPcmConverter::Push(const int16_t* frames, size_t count) {
    const size_t dc = m_dst.channels;
    if ((m_count + count) * dc > m_queue.size()) m_queue.resize((m_count + count) * dc * 2);
    int16_t* q = m_queue.data() + m_count * dc;
    const size_t sc = m_src.channels;
    for (size_t i = 0; i < count; ++i) {
        const int16_t* f = frames + i * sc;
        if (dc == 1) {
            q[i] = sc == 1 ? f[0] : static_cast<int16_t>((f[0] + f[1]) >> 1);
        } else {
            q[2 * i] = f[0];
            q[2 * i + 1] = sc == 1 ? f[0] : f[1];
        }
    }
    m_count += count;
}

size_t CPcmConverter::Pull(int16_t* out, size_t maxFrames, bool atEnd) {
    const size_t dc = m_dst.channels;
    const uint64_t srcRate = m_src.rate, dstRate = m_dst.rate;
    size_t made = 0;
    while (made < maxFrames) {
        uint64_t i = m_num / dstRate;
        uint64_t frac = m_num % dstRate;
        // From 22,050 to 44,100 with two frames queued, this gives frame 0 and the midpoint, then
        // stops at i = 1, whose successor is not queued yet.
        if (atEnd ? i >= m_count : i + 1 >= m_count) break;
        const int16_t* a = m_queue.data() + i * dc;
        const int16_t* b = i + 1 < m_count ? a + dc : a;
        for (size_t c = 0; c < dc; ++c) {
            int64_t d = static_cast<int64_t>(b[c]) - a[c];
            out[made * dc + c] = static_cast<int16_t>(a[c] + d * static_cast<int64_t>(frac) / static_cast<int64_t>(dstRate));
        }
        ++made;
        m_num += srcRate;
    }
    // Drop the frames no later output needs.
    size_t drop = static_cast<size_t>(std::min<uint64_t>(m_num / dstRate, m_count));
    // A large rate step can carry m_num past the queue; the excess stays in it and skips frames of
    // the next Push.
    if (drop > 0) {
        std::memmove(m_queue.data(), m_queue.data() + drop * dc, (m_count - drop) * dc * sizeof(int16_t));
        m_count -= drop;
        m_num -= drop * dstRate;
    }
    return made;
}

bool CPcmConverter::HasPending() const { return m_num / m_dst.rate < m_count; }
