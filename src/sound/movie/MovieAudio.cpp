/*
 * A queue of interleaved stereo samples between the decoding side, which pushes, and the mixer,
 * which pulls through MixInto. The count of frames pulled, stamped with the program's clock, is
 * what HeardAt turns into a playing position. One mutex guards the queue, the stamp and the gain,
 * so the two sides may run on different threads.
 */
#include "sound/movie/MovieAudio.h"

#include <algorithm>

#include "platform/Clock.h"
#include "platform/Services.h"
#include "sound/SoundVolume.h"
#include "platform/MovieDecoder.h"

void CMovieAudio::Push(std::span<const int16_t> samples) {
    std::lock_guard lk(m_mutex);
    // Played samples are erased once they fill at least half of the vector, so the rest is not
    // moved on each push.
    if (m_read > 0 && m_read * 2 >= m_samples.size()) {
        m_samples.erase(m_samples.begin(), m_samples.begin() + static_cast<std::ptrdiff_t>(m_read));
        m_read = 0;
    }
    m_samples.insert(m_samples.end(), samples.begin(), samples.end());
}

size_t CMovieAudio::Queued() const {
    std::lock_guard lk(m_mutex);
    return (m_samples.size() - m_read) / 2;
}

void CMovieAudio::SetPlaying(bool playing) {
    std::lock_guard lk(m_mutex);
    m_playing = playing;
}

void CMovieAudio::Clear() {
    std::lock_guard lk(m_mutex);
    m_samples.clear();
    m_read = 0;
    m_played = 0;
    m_stamped = false;
    m_blockFrames = 0;
}

uint64_t CMovieAudio::HeardAt(uint32_t nowMs) const {
    std::lock_guard lk(m_mutex);
    const uint64_t played = m_played.load();
    if (!m_stamped) return played;
    // At a rate of 48000, 5 ms after a block of 480 frames this gives start + 240; from 10 ms on
    // it holds at played.
    const uint64_t start = played - m_blockFrames;
    const uint64_t since = static_cast<uint64_t>(platform::ElapsedMs(nowMs, m_stampMs)) *
                           platform::IMovieDecoder::kAudioRate / 1000;
    return start + std::min(since, m_blockFrames);
}

void CMovieAudio::SetLevel(int level) {
    std::lock_guard lk(m_mutex);
    m_level = std::clamp(level, kSoundLevelMin, 0);
    m_gain = GainFromLevel(m_level);
}

int CMovieAudio::Level() const {
    std::lock_guard lk(m_mutex);
    return m_level;
}

void CMovieAudio::MixInto(int32_t* acc, uint32_t frames) {
    std::lock_guard lk(m_mutex);
    if (!m_playing) return;
    // What is missing stays silent and is not counted: the clock waits for the decoder.
    const size_t n = std::min<size_t>(frames, (m_samples.size() - m_read) / 2);
    const int16_t* s = m_samples.data() + m_read;
    const int32_t gain = m_gain;
    // 32768 is full gain and 16384 rounds: a sample of 1000 at half gain adds 500. At gain 0 the
    // frames are still consumed, so a silenced movie keeps its clock.
    if (gain != 0)
        for (size_t i = 0; i < 2 * n; ++i) acc[i] += (s[i] * gain + 16384) >> 15;
    m_read += 2 * n;
    if (n == 0) return;
    // The device asks for its blocks in pieces at one moment: they count as one block.
    const uint32_t now = platform::Clock().NowMs();
    if (!m_stamped || now != m_stampMs) {
        m_stampMs = now;
        m_blockFrames = 0;
        m_stamped = true;
    }
    m_blockFrames += n;
    m_played += n;
}
