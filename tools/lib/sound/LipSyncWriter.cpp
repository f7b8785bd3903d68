/*
 * Turns a voice recording into mouth-closing times in three independent steps that the caller
 * chains. The voice file is decoded to mono floats, the floats are searched for quiet stretches,
 * and the resulting windows are written out as little-endian words. The steps share no state, so
 * the same rate has to be passed to each for the times to fit the voice.
 */
#include "LipSyncWriter.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>

#include "archive/ArcEntryReader.h"
#include "platform/File.h"
#include "sound/OggStream.h"
#include "sound/SoundFormat.h"
#include "sound/WaveReader.h"

namespace tools {

namespace {

constexpr size_t kMaxWindows = 16;

// The voice file as the readers' file.
class MemoryFile final : public platform::IFile {
public:
    // Copies the bytes, so the reader sharing this object doesn't depend on the caller's span
    // staying alive.
    explicit MemoryFile(std::span<const std::byte> data) : m_data(data.begin(), data.end()) {}
    int64_t ReadAt(uint64_t offset, std::span<std::byte> buf) override {
        // Also keeps the subtraction below from wrapping around when the offset lies past the end.
        if (offset >= m_data.size()) return 0;
        const size_t n = std::min<size_t>(buf.size(), m_data.size() - static_cast<size_t>(offset));
        std::memcpy(buf.data(), m_data.data() + offset, n);
        return static_cast<int64_t>(n);
    }
    uint64_t Size() override { return m_data.size(); }

private:
    std::vector<std::byte> m_data;
};

void PutU32(std::vector<std::byte>& out, uint32_t v) {
    // Low byte first whatever the host's byte order: 0x0102 becomes 02 01 00 00.
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::byte>(v >> (8 * i)));
}

}  // namespace

std::vector<SilenceWindow> FindSilenceWindows(std::span<const float> mono, int rate, const LipSyncOptions& options) {
    std::vector<SilenceWindow> windows;
    // The one case that yields no window at all; an empty voice still gets {0, 0}.
    if (rate <= 0 || options.blockMs <= 0) return windows;
    const size_t block = std::max<size_t>(1, static_cast<size_t>(rate) * static_cast<size_t>(options.blockMs) / 1000);
    // Rounded up so a partial last block counts: at 22050 Hz and 20 ms a block is 441 samples, and
    // 1000 samples make 3 blocks. No block is empty, so the mean below never divides by zero.
    const size_t blocks = (mono.size() + block - 1) / block;
    const auto lengthMs = static_cast<uint32_t>(static_cast<uint64_t>(mono.size()) * 1000 / static_cast<uint64_t>(rate));
    std::vector<double> loudness(blocks, 0.0);
    double loudest = 0;
    for (size_t b = 0; b < blocks; ++b) {
        const size_t from = b * block, to = std::min(mono.size(), from + block);
        double sum = 0;
        for (size_t i = from; i < to; ++i) sum += static_cast<double>(mono[i]) * mono[i];
        loudness[b] = std::sqrt(sum / static_cast<double>(to - from));
        loudest = std::max(loudest, loudness[b]);
    }
    auto msOf = [&](size_t b) {
        // Capped because the last block may be partial: those 1000 samples last 45 ms, so the end
        // of block 3 is 45, not 60.
        return static_cast<uint32_t>(std::min<uint64_t>(static_cast<uint64_t>(b) * options.blockMs, lengthMs));
    };
    // Runs of quiet blocks.
    const double quiet = loudest * options.quietShare;
    size_t b = 0;
    while (b < blocks) {
        if (loudness[b] > quiet && loudest > 0) {
            ++b;
            continue;
        }
        const size_t first = b;
        while (b < blocks && (loudness[b] <= quiet || loudest == 0)) ++b;
        const SilenceWindow w{msOf(first), msOf(b)};
        const bool last = b == blocks;
        // A quiet run reaching the end is kept however short it is, since it serves as the closing
        // window.
        if (last || w.endMs - w.startMs >= static_cast<uint32_t>(options.minPauseMs)) windows.push_back(w);
    }
    // The voice's end always closes the mouth.
    if (windows.empty() || windows.back().endMs < lengthMs) windows.push_back({lengthMs, lengthMs});
    // Only 16 are read: the shortest pauses before the last window make room.
    while (windows.size() > kMaxWindows) {
        // The search stops before the last window so the closing one survives; among equal pauses
        // the earliest goes.
        auto shortest = std::min_element(windows.begin(), windows.end() - 1, [](const auto& a, const auto& c) {
            return a.endMs - a.startMs < c.endMs - c.startMs;
        });
        windows.erase(shortest);
    }
    return windows;
}

std::optional<std::vector<float>> DecodeVoiceMono(std::span<const std::byte> file, bool ogg, int rate) {
    if (rate <= 0) return std::nullopt;
    auto shared = std::make_shared<MemoryFile>(file);
    ArcEntryReader reader(shared, 0, file.size());
    // Both readers are asked for this format, and keep relies on it by taking every two bytes as
    // one sample.
    const SoundFormat mono{static_cast<uint32_t>(rate), 1, 16};
    std::vector<float> samples;
    std::vector<uint8_t> chunk(8192);
    const auto want = static_cast<uint32_t>(chunk.size());
    auto keep = [&](uint32_t bytes) {
        // An odd trailing byte is dropped.
        for (uint32_t i = 0; i + 1 < bytes; i += 2) {
            int16_t v;
            std::memcpy(&v, &chunk[i], 2);
            samples.push_back(static_cast<float>(v) / 32768.0f);
        }
    };
    if (ogg) {
        COggStream stream;
        if (stream.Open(reader, mono) != 0) return std::nullopt;
        // Starts at want to enter the loop; the first short chunk is still kept and then ends it.
        for (uint32_t got = want; got == want;) {
            got = stream.Decode(chunk.data(), 0, want);
            keep(got);
        }
        stream.Close();
    } else {
        CWaveReader wave;
        if (wave.OpenWaveFile(reader, mono) != 0 || wave.SeekWaveData() != 0) return std::nullopt;
        while (!wave.AtEnd()) {
            const uint32_t got = wave.ReadWaveData(chunk.data(), 0, want);
            // Prevents an endless loop if a read gives nothing before the end is reported.
            if (got == 0) break;
            keep(got);
        }
    }
    return samples;
}

// Writes the windows as given, without sorting or limiting them. Two windows take 20 + 2 * 8 + 8 =
// 44 bytes.
std::vector<std::byte> EncodeLipSync(const std::vector<SilenceWindow>& windows, int rate, uint32_t lengthMs) {
    std::vector<std::byte> out;
    for (char c : {'C', 'O', 'G', '1'}) out.push_back(static_cast<std::byte>(c));
    PutU32(out, static_cast<uint32_t>(rate));
    PutU32(out, lengthMs);
    PutU32(out, static_cast<uint32_t>(windows.size()));
    PutU32(out, 0);  // the end of a window before the first: the voice's start
    for (const SilenceWindow& w : windows) {
        PutU32(out, w.startMs);
        PutU32(out, w.endMs);
    }
    // The end marker is not included in the window count above.
    PutU32(out, 0xFFFFFFFFu);
    PutU32(out, 0xFFFFFFFFu);
    return out;
}

}  // namespace tools
