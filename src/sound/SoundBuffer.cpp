#include "sound/SoundBuffer.h"

#include <algorithm>
#include <cstring>

#include "sound/MixKernels.h"
#include "sound/SoundNotify.h"
#include "sound/SoundVolume.h"

CSoundBuffer::CSoundBuffer(SoundFormat format, uint32_t bytes, CSoundNotify* notify, uint32_t deviceRate)
    : m_format(format),
      m_notify(notify),
      m_samples(bytes / sizeof(int16_t)),
      m_frames(bytes / format.BlockAlign()),
      m_halfFrames(m_frames / 2),
      m_step((static_cast<uint64_t>(format.rate) << 32) / deviceRate) {}

void CSoundBuffer::Write(uint32_t offset, std::span<const uint8_t> data) {
    std::lock_guard lk(m_mutex);
    size_t total = m_samples.size() * sizeof(int16_t);
    if (offset >= total) return;
    size_t n = std::min(data.size(), total - offset);
    std::memcpy(reinterpret_cast<uint8_t*>(m_samples.data()) + offset, data.data(), n);
    if (n > 0) m_silent = false;
}

void CSoundBuffer::Fill(uint32_t offset, uint32_t count, uint8_t value) {
    std::lock_guard lk(m_mutex);
    size_t total = m_samples.size() * sizeof(int16_t);
    if (offset >= total) return;
    size_t n = std::min<size_t>(count, total - offset);
    // Silence over a ring that holds nothing else changes no byte (every stop of an idle
    // channel asks for it, and a ring never written stays unmapped zero pages).
    if (value == 0 && m_silent) return;
    std::memset(reinterpret_cast<uint8_t*>(m_samples.data()) + offset, value, n);
    if (value != 0 && n > 0) m_silent = false;
    else if (value == 0 && offset == 0 && n == total) m_silent = true;
}

void CSoundBuffer::SetCurrentPosition(uint32_t offset) {
    std::lock_guard lk(m_mutex);
    uint64_t frame = std::min<uint64_t>(offset / m_format.BlockAlign(), m_frames - 1);
    m_pos = frame << 32;
    m_upValid = false;
}

uint32_t CSoundBuffer::GetCurrentPosition() const {
    std::lock_guard lk(m_mutex);
    return static_cast<uint32_t>(m_pos >> 32) * m_format.BlockAlign();
}

void CSoundBuffer::Play() {
    bool atStart;
    {
        std::lock_guard lk(m_mutex);
        if (m_playing) return;
        m_playing = true;
        m_upValid = false;
        atStart = m_pos == 0;
    }
    if (atStart) m_notify->Set(CSoundNotify::kStart);
}

void CSoundBuffer::Stop() {
    {
        std::lock_guard lk(m_mutex);
        if (!m_playing) return;
        m_playing = false;
    }
    m_notify->Set(CSoundNotify::kStopped);
}

bool CSoundBuffer::IsPlaying() const {
    std::lock_guard lk(m_mutex);
    return m_playing;
}

void CSoundBuffer::SetVolume(int level) {
    std::lock_guard lk(m_mutex);
    m_level = std::clamp(level, kSoundLevelMin, 0);
    m_gain = GainFromLevel(m_level);
}

int CSoundBuffer::GetVolume() const {
    std::lock_guard lk(m_mutex);
    return m_level;
}

void CSoundBuffer::MixInto(int32_t* acc, uint32_t frames) {
    std::lock_guard lk(m_mutex);
    if (!m_playing) return;
    while (frames > 0) {
        // Mix up to the next notification position, then report it.
        uint32_t frame = static_cast<uint32_t>(m_pos >> 32);
        uint32_t boundary = frame < m_halfFrames ? m_halfFrames : m_frames;
        uint64_t distance = (static_cast<uint64_t>(boundary) << 32) - m_pos;
        uint64_t toBoundary = (distance + m_step - 1) / m_step;
        uint32_t n = static_cast<uint32_t>(std::min<uint64_t>(frames, toBoundary));
        MixSpan(acc, n);
        acc += 2 * n;
        frames -= n;
        if ((m_pos >> 32) >= boundary) {
            if (boundary == m_frames) {
                m_pos -= static_cast<uint64_t>(m_frames) << 32;
                m_notify->Set(CSoundNotify::kStart);
            } else {
                m_notify->Set(CSoundNotify::kHalf);
            }
        }
    }
}

void CSoundBuffer::FollowCursor(uint32_t frame) {
    constexpr uint32_t kTaps = CHalfBandUpsampler::kTaps;
    const int channels = m_format.channels == 1 ? 1 : 2;
    const int16_t* s = m_samples.data();
    auto ringFrame = [&](uint64_t f) { return s + static_cast<size_t>(f % m_frames) * static_cast<size_t>(channels); };
    const uint32_t ahead = (frame + m_frames - m_upCentre) % m_frames;
    if (!m_upValid || ahead > 2 * kTaps) {
        // A new start: silence before the cursor when playing from the beginning, else the
        // ring's frames behind it (a jump, or the way out of a muted stretch).
        m_upsampler.Reset(channels);
        const uint64_t base = static_cast<uint64_t>(frame) + m_frames;
        const uint32_t behind = frame == 0 ? 0 : std::min<uint32_t>(kTaps - 1, m_frames - 1);
        for (uint32_t k = behind; k > 0; --k) m_upsampler.Push(ringFrame(base - k));
        for (uint32_t k = 0; k <= kTaps; ++k) m_upsampler.Push(ringFrame(base + k));
        m_upCentre = frame;
        m_upValid = true;
        return;
    }
    // Only frames ahead of the cursor are read, as the refill keeps them ready.
    for (uint32_t k = 0; k < ahead; ++k) {
        m_upCentre = (m_upCentre + 1) % m_frames;
        m_upsampler.Push(ringFrame(static_cast<uint64_t>(m_upCentre) + kTaps));
    }
}

// A run of output frames at once: the window and the ring's frames ahead of it in one row, the
// doubled rate of every centre of the run from the vector kernel, then the gain. The same
// samples as stepping the filter a frame at a time: the ring does not change while the mixer
// holds the lock, and each frame is read only once the cursor is within reach of it.
void CSoundBuffer::MixDoubled(int32_t* acc, uint32_t n) {
    constexpr uint32_t kTaps = CHalfBandUpsampler::kTaps, kWindow = CHalfBandUpsampler::kWindow;
    constexpr uint32_t kRun = 1024;              // output frames a step: the device's block
    constexpr uint32_t kCentres = kRun / 2 + 1;  // the centres a step covers at most
    constexpr uint32_t kPlane = kWindow + kCentres + kMixPad;
    const MixKernels& kernels = ActiveMixKernels();
    const float* taps = CHalfBandUpsampler::Taps().data();
    const int channels = m_format.channels == 1 ? 1 : 2;
    int16_t row[(kWindow + kCentres) * 2];
    float planes[2][kPlane];
    int32_t doubled[2][2 * (kCentres + kMixPad)];  // each channel at the doubled rate from the centre c0
    uint64_t pos = m_pos;
    while (n > 0) {
        const uint32_t run = std::min(n, kRun);
        const uint32_t c0 = static_cast<uint32_t>(pos >> 32);
        FollowCursor(c0);
        const uint32_t advance = static_cast<uint32_t>((pos + m_step * (run - 1)) >> 32) - c0;
        const size_t w = static_cast<size_t>(kWindow) * static_cast<size_t>(channels);
        std::copy_n(m_upsampler.Window(), w, row);
        // The frames after the window: c0 + kTaps + 1 on, wrapping at the end of the ring.
        uint32_t from = (c0 + kTaps + 1) % m_frames;
        for (uint32_t done = 0; done < advance;) {
            const uint32_t take = std::min(advance - done, m_frames - from);
            std::copy_n(m_samples.data() + static_cast<size_t>(from) * static_cast<size_t>(channels),
                        static_cast<size_t>(take) * static_cast<size_t>(channels), row + w + done * channels);
            done += take;
            from = 0;
        }
        const uint32_t frames = kWindow + advance;
        // Silence in reach of every output (an effect's padding, a pause) adds nothing.
        if (kernels.planes(planes[0], planes[1], row, frames, channels)) {
            for (int c = 0; c < channels; ++c) {
                std::fill_n(planes[c] + frames, kMixPad, 0.0f);
                kernels.halfBand(doubled[c], planes[c], advance + 1, taps);
            }
            // The run's output frames are consecutive frames of the doubled rate, from the
            // centre or from the frame after it.
            const uint32_t first = static_cast<uint32_t>(pos >> 31) & 1;
            kernels.addGained(acc, doubled[0] + first, doubled[channels - 1] + first, run, m_gain);
        }
        pos += m_step * run;
        m_upsampler.Advance(row + advance * channels, advance);
        m_upCentre = c0 + advance;
        acc += 2 * run;
        n -= run;
    }
    m_pos = pos;
}

// Equal rates pass through unchanged; the doubled rate goes through the half-band filter;
// any other ratio is interpolated linearly between neighbouring frames. Then the gain in Q15
// with rounding.
void CSoundBuffer::MixSpan(int32_t* acc, uint32_t n) {
    const int16_t* s = m_samples.data();
    const int32_t gain = m_gain;
    uint64_t pos = m_pos;
    const uint64_t step = m_step;
    const uint32_t last = m_frames - 1;
    if (gain == 0) {
        m_pos = pos + step * n;
        return;
    }
    if (step == (uint64_t{1} << 31)) return MixDoubled(acc, n);
    if (step == (uint64_t{1} << 32)) {
        // The device's rate: every frame as it is (a span never passes the end of the ring).
        const int16_t* f = s + static_cast<size_t>(pos >> 32) * m_format.channels;
        if (m_format.channels == 2) {
            for (uint32_t k = 0; k < 2 * n; ++k) acc[k] += (f[k] * gain + 16384) >> 15;
        } else {
            for (uint32_t k = 0; k < n; ++k) {
                const int32_t out = (f[k] * gain + 16384) >> 15;
                acc[2 * k] += out;
                acc[2 * k + 1] += out;
            }
        }
        m_pos = pos + step * n;
        return;
    }
    if (m_format.channels == 2) {
        for (uint32_t k = 0; k < n; ++k) {
            uint32_t i = static_cast<uint32_t>(pos >> 32);
            uint32_t j = i == last ? 0 : i + 1;
            int32_t f = static_cast<int32_t>((pos >> 17) & 0x7FFF);
            int32_t l = s[2 * i] + (((s[2 * j] - s[2 * i]) * f) >> 15);
            int32_t r = s[2 * i + 1] + (((s[2 * j + 1] - s[2 * i + 1]) * f) >> 15);
            acc[2 * k] += (l * gain + 16384) >> 15;
            acc[2 * k + 1] += (r * gain + 16384) >> 15;
            pos += step;
        }
    } else {
        for (uint32_t k = 0; k < n; ++k) {
            uint32_t i = static_cast<uint32_t>(pos >> 32);
            uint32_t j = i == last ? 0 : i + 1;
            int32_t f = static_cast<int32_t>((pos >> 17) & 0x7FFF);
            int32_t v = s[i] + (((s[j] - s[i]) * f) >> 15);
            int32_t out = (v * gain + 16384) >> 15;
            acc[2 * k] += out;
            acc[2 * k + 1] += out;
            pos += step;
        }
    }
    m_pos = pos;
}
