#include "sound/OggStream.h"

#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <cstdio>

#include "sound/SoundReport.h"

namespace {
constexpr size_t kScratchBytes = 8192;
const char kError[] = "エラー";
}  // namespace

size_t OggSliceRead(void* buffer, size_t itemSize, size_t itemCount, void* slice) {
    auto& r = static_cast<OggSlice*>(slice)->reader;
    if (itemSize == 0) return 0;
    uint64_t left = r.Size() - r.Tell();
    size_t n = static_cast<size_t>(std::min<uint64_t>(itemCount, left / itemSize)) * itemSize;
    size_t done = 0;
    while (done < n) {
        int64_t got = r.Read(static_cast<char*>(buffer) + done, n - done);
        if (got <= 0) break;
        done += static_cast<size_t>(got);
    }
    return done / itemSize;
}

int OggSliceSeek(void* slice, int64_t offset, int whence) {
    auto& r = static_cast<OggSlice*>(slice)->reader;
    int w = whence == SEEK_SET ? 0 : whence == SEEK_CUR ? 1 : whence == SEEK_END ? 2 : -1;
    if (w < 0) return -1;
    return r.Seek(offset, w) ? 0 : -1;
}

int OggSliceClose(void*) { return 0; }

long OggSliceTell(void* slice) { return static_cast<long>(static_cast<OggSlice*>(slice)->reader.Tell()); }

struct COggStream::Decoder {
    OggVorbis_File vf{};
};

COggStream::COggStream() : m_decoder(std::make_unique<Decoder>()) {}

COggStream::~COggStream() {
    std::lock_guard lk(m_lock);
    CloseLocked();
}

int COggStream::Open(ArcEntryReader reader, SoundFormat channelFormat) {
    std::lock_guard lk(m_lock);
    CloseLocked();
    if (!reader) return -1;
    m_slice.reader = std::move(reader);
    const ov_callbacks callbacks{OggSliceRead, OggSliceSeek, OggSliceClose, OggSliceTell};
    if (ov_open_callbacks(&m_slice, &m_decoder->vf, nullptr, 0, callbacks) != 0) {
        // The library clears what it made on most of its failure paths and leaves the record
        // zeroed; clearing again frees what the others leave and is harmless after the rest.
        ov_clear(&m_decoder->vf);
        m_slice.reader = {};
        ReportSoundError(kError, "PCMデータのオープンに失敗しました。");
        return -1;
    }
    m_open = true;
    if (ov_seekable(&m_decoder->vf) == 0) ReportSoundError(kError, "seekableではありませんでした。");
    vorbis_info* vi = ov_info(&m_decoder->vf, -1);
    if (!vi || vi->channels < 1 || vi->rate < 1) {
        ReportSoundError(kError, "PCM情報が取得できませんでした。");
        CloseLocked();
        return -1;
    }
    m_src = {static_cast<uint32_t>(vi->rate), static_cast<uint16_t>(vi->channels), 16};
    m_dst = channelFormat;
    m_conv.Setup({m_src.rate, static_cast<uint16_t>(std::min<int>(vi->channels, 2)), 16}, m_dst);
    m_scratch.resize(kScratchBytes / 2);
    m_position = 0;
    m_eof = false;
    return 0;
}

void COggStream::CloseLocked() {
    if (m_open) ov_clear(&m_decoder->vf);
    m_open = false;
    m_slice.reader = {};
}

int COggStream::Close() {
    std::lock_guard lk(m_lock);
    if (m_open && ov_clear(&m_decoder->vf) != 0) {
        ReportSoundError(kError, "PCMデータのクローズに失敗しました。");
        return 0;
    }
    m_open = false;
    m_slice.reader = {};
    return 1;
}

uint32_t COggStream::Decode(uint8_t* pcm, uint32_t start, uint32_t want, int64_t loopEnd) {
    std::lock_guard lk(m_lock);
    if (!m_open || want <= start) return start;
    const uint32_t ba = m_dst.BlockAlign();
    const uint32_t pos = m_position;
    if (loopEnd >= 0 && pos <= loopEnd) {
        uint64_t frames = (want - start) / ba;
        if (pos + frames > static_cast<uint64_t>(loopEnd)) want = start + static_cast<uint32_t>(loopEnd - pos) * ba;
    }
    uint32_t total = start;
    int bitstream = 0;
    if (m_src == m_dst) {
        while (total < want) {
            long r = ov_read(&m_decoder->vf, reinterpret_cast<char*>(pcm + total), static_cast<int>(want - total), 0, 2, 1, &bitstream);
            if (r <= 0) {
                m_eof = r == 0;
                break;
            }
            total += static_cast<uint32_t>(r);
        }
    } else {
        // Other formats go through the converter; more than two channels keep the first two.
        const int srcChannels = m_src.channels;
        const int keep = std::min(srcChannels, 2);
        auto* out = reinterpret_cast<int16_t*>(pcm + total);
        size_t made = 0;
        const size_t outFrames = (want - total) / ba;
        while (made < outFrames) {
            made += m_conv.Pull(out + made * m_dst.channels, outFrames - made, m_eof);
            if (made == outFrames || m_eof) break;
            long r = ov_read(&m_decoder->vf, reinterpret_cast<char*>(m_scratch.data()),
                             static_cast<int>(m_scratch.size() * 2 / (2 * srcChannels) * (2 * srcChannels)), 0, 2, 1,
                             &bitstream);
            if (r < 0) break;  // a hole or an error ends this decode early
            if (r == 0) {
                m_eof = true;
                continue;
            }
            size_t frames = static_cast<size_t>(r) / (2 * srcChannels);
            if (srcChannels > 2)
                for (size_t i = 0; i < frames; ++i)
                    for (int c = 0; c < keep; ++c) m_scratch[i * keep + c] = m_scratch[i * srcChannels + c];
            m_conv.Push(m_scratch.data(), frames);
        }
        total += static_cast<uint32_t>(made * ba);
    }
    m_position = pos + (total - start) / ba;
    return total;
}

int COggStream::Seek(int64_t frame) {
    std::lock_guard lk(m_lock);
    // The library's seek bisects over what it measured of the stream, and a damaged stream
    // (links of no samples, lengths that do not add up) can send it astray: only a stream it
    // could measure is sought, only within what it reported, and the start (every loop's
    // usual target) is reached by a raw seek to the first byte, which does not bisect.
    OggVorbis_File* vf = &m_decoder->vf;
    const int64_t srcFrame = frame * m_src.rate / (m_dst.rate ? m_dst.rate : 1);
    const ogg_int64_t total = m_open && ov_seekable(vf) ? ov_pcm_total(vf, -1) : -1;
    const bool inside = total > 0 && frame >= 0 && srcFrame <= total;
    const int r = !inside ? -1 : srcFrame == 0 ? ov_raw_seek(vf, 0) : ov_pcm_seek(vf, srcFrame);
    if (r != 0) {
        ReportSoundError(kError, "oggデータのシークに失敗しました。");
        return 0;
    }
    m_conv.Reset();
    m_eof = false;
    m_position = static_cast<uint32_t>(frame);
    return 1;
}

bool COggStream::AtEnd() {
    std::lock_guard lk(m_lock);
    if (!m_open) return true;
    if (m_src != m_dst && m_conv.HasPending()) return false;
    if (m_eof) return true;
    ogg_int64_t total = ov_pcm_total(&m_decoder->vf, -1);
    return total >= 0 && ov_pcm_tell(&m_decoder->vf) >= total;
}
