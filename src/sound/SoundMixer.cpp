/*
 * Adds the attached inputs into a 32-bit sum, block by block, and clamps it into the 16-bit stereo
 * output. One mutex covers the list and the whole of Render, so after Detach returns no render
 * uses that input.
 */
#include "sound/SoundMixer.h"

#include <algorithm>
#include <array>

void CSoundMixer::Attach(IMixerInput* input) {
    std::lock_guard lk(m_mutex);
    m_buffers.push_back(input);
}

void CSoundMixer::Detach(IMixerInput* input) {
    std::lock_guard lk(m_mutex);
    std::erase(m_buffers, input);
}

void CSoundMixer::Render(std::span<int16_t> out) {
    constexpr size_t kBlock = 1024;  // the device's usual block, so the sources step in whole blocks
    std::array<int32_t, 2 * kBlock> acc;
    std::lock_guard lk(m_mutex);
    size_t frames = out.size() / 2;
    int16_t* dst = out.data();
    while (frames > 0) {
        size_t n = std::min(frames, kBlock);
        std::fill_n(acc.begin(), 2 * n, 0);
        for (IMixerInput* b : m_buffers) b->MixInto(acc.data(), static_cast<uint32_t>(n));
        // Two inputs at 20000 add up to 40000, which is held at 32767 instead of wrapping to a
        // negative sample.
        for (size_t i = 0; i < 2 * n; ++i) dst[i] = static_cast<int16_t>(std::clamp(acc[i], -32768, 32767));
        dst += 2 * n;
        frames -= n;
    }
}
