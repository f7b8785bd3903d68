#include "sound/movie/MovieAudio.h"

#include <algorithm>

#include "sound/SoundVolume.h"

void CMovieAudio::Push(std::span<const int16_t> samples) {
    std::lock_guard lk(m_mutex);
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
    if (gain != 0)
        for (size_t i = 0; i < 2 * n; ++i) acc[i] += (s[i] * gain + 16384) >> 15;
    m_read += 2 * n;
    m_played += n;
}
