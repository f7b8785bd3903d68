#include "sound/OggStream.h"

#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <cstdio>

#include "sound/SoundReport.h"

namespace {
constexpr size_t kScratchBytes = 8192;
// Holes a seek's decode steps over before it stops where it is.
constexpr int kMaxHolesInSeek = 64;
const char kError[] = "エラー";
}  // namespace

bool OggSlice::Setup(ArcEntryReader entry) {
    reader = std::move(entry);
    position = 0;
    readFrom = 0;
    return pages.Scan(reader);
}

size_t OggSliceRead(void* buffer, size_t itemSize, size_t itemCount, void* slice) {
    auto& s = *static_cast<OggSlice*>(slice);
    if (itemSize == 0 || s.position >= s.pages.Size()) return 0;
    const uint64_t left = s.pages.Size() - s.position;
    const size_t n = static_cast<size_t>(std::min<uint64_t>(itemCount, left / itemSize)) * itemSize;
    const size_t done = s.pages.Read(s.reader, s.position, {static_cast<std::byte*>(buffer), n}, s.readFrom);
    s.position += done;
    return done / itemSize;
}

int OggSliceSeek(void* slice, int64_t offset, int whence) {
    auto& s = *static_cast<OggSlice*>(slice);
    const int64_t size = static_cast<int64_t>(s.pages.Size());
    const int64_t base = whence == SEEK_SET ? 0 : whence == SEEK_CUR ? static_cast<int64_t>(s.position) : size;
    if ((whence != SEEK_SET && whence != SEEK_CUR && whence != SEEK_END) || offset < -base || offset > size - base)
        return -1;
    s.position = static_cast<uint64_t>(base + offset);
    // The library forgets what it had read at every seek of its own.
    s.readFrom = s.position;
    return 0;
}

int OggSliceClose(void*) { return 0; }

long OggSliceTell(void* slice) { return static_cast<long>(static_cast<OggSlice*>(slice)->position); }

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
    const ov_callbacks callbacks{OggSliceRead, OggSliceSeek, OggSliceClose, OggSliceTell};
    if (!m_slice.Setup(std::move(reader)) || ov_open_callbacks(&m_slice, &m_decoder->vf, nullptr, 0, callbacks) != 0) {
        // The library clears what it made on most of its failure paths and leaves the record
        // zeroed; clearing again frees what the others leave and is harmless after the rest.
        ov_clear(&m_decoder->vf);
        m_slice = {};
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
    m_slice = {};
}

int COggStream::Close() {
    std::lock_guard lk(m_lock);
    if (m_open && ov_clear(&m_decoder->vf) != 0) {
        ReportSoundError(kError, "PCMデータのクローズに失敗しました。");
        return 0;
    }
    m_open = false;
    m_slice = {};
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
    // Only a stream the library could measure is sought, and only within what it reported.
    OggVorbis_File* vf = &m_decoder->vf;
    const int64_t srcFrame = frame * m_src.rate / (m_dst.rate ? m_dst.rate : 1);
    const ogg_int64_t total = m_open && ov_seekable(vf) ? ov_pcm_total(vf, -1) : -1;
    const bool inside = total > 0 && frame >= 0 && srcFrame <= total;
    if (!inside || !SeekSource(srcFrame)) {
        ReportSoundError(kError, "oggデータのシークに失敗しました。");
        return 0;
    }
    m_conv.Reset();
    m_eof = false;
    m_position = static_cast<uint32_t>(frame);
    return 1;
}

// The start is the raw position 0; any other frame is reached by a raw seek to a page that
// ends before it and a decode up to it, which gives the samples a decode from the start
// gives. The library's own sample seek is not used: it bisects with a page it read before
// reading on, and on a crafted stream hands libogg that page's header with another's lengths.
bool COggStream::SeekSource(int64_t frame) {
    OggVorbis_File* vf = &m_decoder->vf;
    if (frame == 0) return ov_raw_seek(vf, 0) == 0;
    const auto& pages = m_slice.pages.Pages();
    // A page's first whole packet may end after the frame (its first packet continues from
    // the page before): then further back, by doubling steps, and at last from the start.
    ptrdiff_t page = m_slice.pages.LastEndingBefore(frame);
    ogg_int64_t at = -1;
    for (ptrdiff_t back = 1;; back *= 2) {
        if (ov_raw_seek(vf, page < 0 ? 0 : static_cast<ogg_int64_t>(pages[static_cast<size_t>(page)].shown)) != 0)
            return false;
        at = ov_pcm_tell(vf);
        if (at >= 0 && at <= frame) break;
        if (page < 0) return false;
        page = page >= back ? page - back : -1;
    }
    // Decoded up to the frame; a stream that ends or breaks off before it ends there, as the
    // library's own seek does.
    const int frameBytes = 2 * m_src.channels;
    const int64_t most = static_cast<int64_t>(m_scratch.size()) * 2 / frameBytes * frameBytes;
    int bitstream = 0;
    for (int holes = 0; at < frame;) {
        const long r = ov_read(vf, reinterpret_cast<char*>(m_scratch.data()),
                               static_cast<int>(std::min<int64_t>((frame - at) * frameBytes, most)), 0, 2, 1, &bitstream);
        if (r == OV_HOLE && ++holes < kMaxHolesInSeek) continue;
        if (r <= 0) break;
        at += r / frameBytes;
    }
    return true;
}

bool COggStream::AtEnd() {
    std::lock_guard lk(m_lock);
    if (!m_open) return true;
    if (m_src != m_dst && m_conv.HasPending()) return false;
    if (m_eof) return true;
    ogg_int64_t total = ov_pcm_total(&m_decoder->vf, -1);
    return total >= 0 && ov_pcm_tell(&m_decoder->vf) >= total;
}
