#pragma once
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "sound/SoundEvents.h"

namespace testing_support {

// Interleaved 16-bit PCM made in code.
struct Pcm {
    uint32_t rate = 22050;
    uint16_t channels = 2;
    std::vector<int16_t> samples;
    size_t Frames() const { return samples.size() / channels; }
};

// frames of a sine (amplitude, frequency); each channel gets the same wave.
Pcm Tone(uint32_t rate, uint16_t channels, size_t frames, double hz, double amplitude);
// frames where every sample is value.
Pcm Constant(uint32_t rate, uint16_t channels, size_t frames, int16_t value);

// A RIFF/WAVE file of 16-bit PCM.
std::vector<std::byte> WaveFile(const Pcm& pcm);
// A RIFF/WAVE file with any format fields and raw data bytes.
std::vector<std::byte> WaveFileRaw(uint16_t tag, uint16_t channels, uint32_t rate, uint16_t bits,
                                   const std::vector<uint8_t>& data, uint32_t declaredDataSize = 0xFFFFFFFFu);
// An Ogg Vorbis file of the samples (libvorbisenc, quality q), its stream numbered serial.
std::vector<std::byte> OggFile(const Pcm& pcm, float quality = 0.3f, int serial = 1234);

// Records what the sound threads post, with the device frame count at the time.
class RecordingSoundEvents final : public ISoundEvents {
public:
    struct End {
        int channel;
        uint32_t serial;
        uint64_t frame;
    };
    std::function<uint64_t()> now = [] { return uint64_t{0}; };
    void PostSoundEnded(int channel, uint32_t serial) override {
        std::lock_guard lk(m_mutex);
        m_ends.push_back({channel, serial, now()});
    }
    void PostError(std::string caption, std::string text) override {
        std::lock_guard lk(m_mutex);
        m_errors.push_back(caption + ": " + text);
    }
    std::vector<End> Ends() {
        std::lock_guard lk(m_mutex);
        return m_ends;
    }
    std::vector<std::string> Errors() {
        std::lock_guard lk(m_mutex);
        return m_errors;
    }

private:
    std::mutex m_mutex;
    std::vector<End> m_ends;
    std::vector<std::string> m_errors;
};

}  // namespace testing_support
