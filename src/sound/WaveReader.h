#pragma once
#include <cstdint>
#include <vector>

#include "archive/ArcEntryReader.h"
#include "sound/PcmConverter.h"
#include "sound/SoundFormat.h"

// The WAVE source of a channel: a "RIFF"/"WAVE" file (loose or an archive entry) with a
// "fmt " and a "data" chunk. Integer PCM of 8, 16, 24 or 32 bits, any rate and channel count,
// is delivered in the channel's format; data already in that format is copied unchanged.
class CWaveReader {
public:
    static constexpr int kNotWave = -1;
    static constexpr int kUnsupported = -2;

    // Reads the header and the format. 0, kNotWave (no RIFF/WAVE, no usable "fmt "), or
    // kUnsupported (a coding other than integer PCM). The reader is kept only on success.
    int OpenWaveFile(ArcEntryReader reader, SoundFormat channelFormat);
    void Close();
    bool IsOpen() const { return static_cast<bool>(m_reader); }
    // Positions at the first byte of the "data" chunk; 0, or -1 when there is none.
    int SeekWaveData();
    // Fills target[start, end) with channel-format bytes from the data chunk as far as it goes;
    // returns the end reached (whole frames only). A file that ends before its data chunk
    // does delivers what it has.
    uint32_t ReadWaveData(uint8_t* target, uint32_t start, uint32_t end);
    // True when the data chunk is used up.
    bool AtEnd() const;
    const SoundFormat& SourceFormat() const { return m_src; }

private:
    int ReadWaveFormat();
    bool ReadAt(uint64_t offset, void* buf, size_t n);
    size_t ReadRaw(uint8_t* buf, size_t n);
    bool Refill();

    ArcEntryReader m_reader;
    SoundFormat m_src;
    SoundFormat m_dst;
    uint64_t m_riffEnd = 0;
    uint64_t m_remaining = 0;  // bytes of the data chunk not read yet
    CPcmConverter m_conv;
    std::vector<uint8_t> m_raw;
    std::vector<int16_t> m_frames;
};
