#include "sound/WaveReader.h"

#include <algorithm>
#include <cstring>

#include "platform/ByteReader.h"

namespace {
using platform::ByteReader;
constexpr size_t kRawFrames = 4096;
// The chunk size after a chunk's four-letter name.
uint32_t ChunkSize(const uint8_t (&ck)[8]) { return *ByteReader::U32At(std::span<const uint8_t>(ck), 4); }
// Channels beyond the first two are dropped on the way to the channel, so a header may ask
// for at most what a surround layout has; more is not a sound the program can play.
constexpr uint16_t kMaxSourceChannels = 8;
}  // namespace

int CWaveReader::OpenWaveFile(ArcEntryReader reader, SoundFormat channelFormat) {
    Close();
    m_reader = std::move(reader);
    m_dst = channelFormat;
    int r = m_reader ? ReadWaveFormat() : kNotWave;
    if (r != 0) {
        Close();
        return r;
    }
    m_conv.Setup({m_src.rate, m_src.channels, 16}, m_dst);
    m_raw.resize(kRawFrames * m_src.BlockAlign());
    m_frames.resize(kRawFrames * m_src.channels);
    return 0;
}

void CWaveReader::Close() {
    m_reader = {};
    m_remaining = 0;
    // The buffers are sized by the file's format: the next file sizes its own.
    m_raw = {};
    m_frames = {};
}

bool CWaveReader::ReadAt(uint64_t offset, void* buf, size_t n) {
    if (!m_reader.Seek(static_cast<int64_t>(offset), 0)) return false;
    auto* p = static_cast<uint8_t*>(buf);
    while (n > 0) {
        int64_t got = m_reader.Read(p, n);
        if (got <= 0) return false;
        p += got;
        n -= static_cast<size_t>(got);
    }
    return true;
}

int CWaveReader::ReadWaveFormat() {
    uint8_t head[12];
    if (!ReadAt(0, head, sizeof head) || std::memcmp(head, "RIFF", 4) != 0 || std::memcmp(head + 8, "WAVE", 4) != 0)
        return kNotWave;
    // Chunks are looked for up to the end of the file: writers that stream leave the RIFF size wrong.
    m_riffEnd = m_reader.Size();
    uint64_t off = 12;
    while (off + 8 <= m_riffEnd) {
        uint8_t ck[8];
        if (!ReadAt(off, ck, sizeof ck)) return kNotWave;
        uint32_t size = ChunkSize(ck);
        if (std::memcmp(ck, "fmt ", 4) == 0) {
            uint8_t fmt[40] = {};
            if (size < 16 || !ReadAt(off + 8, fmt, std::min<uint32_t>(size, sizeof fmt))) return kNotWave;
            ByteReader r{std::span<const uint8_t>(fmt)};
            uint16_t tag = r.U16();
            uint16_t channels = r.U16();
            uint32_t rate = r.U32();
            r.Skip(4);  // bytes per second
            uint16_t blockAlign = r.U16();
            uint16_t bits = r.U16();
            // The extensible layout names its coding in the first word of its sub-format.
            if (tag == 0xFFFE) tag = size >= 40 ? *ByteReader::U16At(std::span<const uint8_t>(fmt), 24) : 0;
            if (channels == 0 || rate == 0) return kNotWave;
            if (channels > kMaxSourceChannels) return kUnsupported;
            if (tag != 1 || (bits != 8 && bits != 16 && bits != 24 && bits != 32) || blockAlign != channels * bits / 8)
                return kUnsupported;
            m_src = {rate, channels, bits};
            return 0;
        }
        off += 8ull + size + (size & 1);
    }
    return kNotWave;
}

int CWaveReader::SeekWaveData() {
    if (!m_reader) return -1;
    uint64_t off = 12;
    while (off + 8 <= m_riffEnd) {
        uint8_t ck[8];
        if (!ReadAt(off, ck, sizeof ck)) return -1;
        uint32_t size = ChunkSize(ck);
        if (std::memcmp(ck, "data", 4) == 0) {
            uint64_t start = off + 8;
            uint64_t have = std::min<uint64_t>(size, m_riffEnd - start);
            m_remaining = have - have % m_src.BlockAlign();
            m_conv.Reset();
            return m_reader.Seek(static_cast<int64_t>(start), 0) ? 0 : -1;
        }
        off += 8ull + size + (size & 1);
    }
    return -1;
}

size_t CWaveReader::ReadRaw(uint8_t* buf, size_t n) {
    n = static_cast<size_t>(std::min<uint64_t>(n, m_remaining));
    size_t done = 0;
    while (done < n) {
        int64_t got = m_reader.Read(buf + done, n - done);
        if (got <= 0) break;
        done += static_cast<size_t>(got);
    }
    if (done < n) {
        m_remaining = 0;  // the file ended early: keep the whole frames read so far
        return done - done % m_src.BlockAlign();
    }
    m_remaining -= n;
    return n;
}

bool CWaveReader::Refill() {
    size_t bytes = ReadRaw(m_raw.data(), m_raw.size());
    size_t frames = bytes / m_src.BlockAlign();
    size_t samples = frames * m_src.channels;
    // Wider samples keep their top sixteen bits.
    ByteReader r{std::span<const uint8_t>(m_raw.data(), bytes)};
    for (size_t i = 0; i < samples; ++i) {
        switch (m_src.bits) {
            case 8: m_frames[i] = static_cast<int16_t>((r.U8() - 128) * 256); break;
            case 16: m_frames[i] = static_cast<int16_t>(r.U16()); break;
            case 24: r.Skip(1); m_frames[i] = static_cast<int16_t>(r.U16()); break;
            default: r.Skip(2); m_frames[i] = static_cast<int16_t>(r.U16()); break;
        }
    }
    m_conv.Push(m_frames.data(), frames);
    return frames > 0;
}

uint32_t CWaveReader::ReadWaveData(uint8_t* target, uint32_t start, uint32_t end) {
    if (!m_reader || end <= start) return start;
    const uint32_t ba = m_dst.BlockAlign();
    const uint32_t want = (end - start) / ba * ba;
    if (m_src == m_dst) return start + static_cast<uint32_t>(ReadRaw(target + start, want));
    auto* out = reinterpret_cast<int16_t*>(target + start);
    const size_t outFrames = want / ba;
    size_t made = 0;
    while (made < outFrames) {
        made += m_conv.Pull(out + made * m_dst.channels, outFrames - made, m_remaining == 0);
        if (made == outFrames || m_remaining == 0) break;
        Refill();
    }
    return start + static_cast<uint32_t>(made * ba);
}

bool CWaveReader::AtEnd() const { return m_remaining == 0 && (m_src == m_dst || !m_conv.HasPending()); }
