#include "platform/ffmpeg/FfmpegMovie.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <deque>
#include <string>
#include <vector>

#include "platform/ffmpeg/FfmpegLibrary.h"

namespace platform {

namespace {

// Only called once Open found the libraries.
const FfmpegApi& Ff() { return *Ffmpeg(); }

constexpr int kIoBufferBytes = 32768;
// A movie larger than the picture cannot be shown whole; a crafted size only makes the
// decoders' frames huge. The bound holds for the decoders too, the probing ones included, so
// a stream that grows in the middle loses those frames.
constexpr int kMaxPixels = kVirtualW * kVirtualH;
// Sound rates a movie may have; past them the resampler's filter for a crafted rate grows to
// tens of megabytes.
constexpr int kMinSoundRate = 4000;
constexpr int kMaxSoundRate = 192000;
// Packets of the picture read ahead while sound is decoded (their count and their bytes); more
// means the file holds its streams far apart, and the sound waits for the picture then.
constexpr size_t kMaxQueuedPackets = 2000;
constexpr size_t kMaxQueuedBytes = 32u << 20;
// Sound decoded ahead of the player, ten seconds: what the picture's reading brings beyond
// that (a file whose streams lie that far apart) is dropped.
constexpr size_t kMaxPcmFrames = 10 * IMovieDecoder::kAudioRate;
// Packets read at most to find the picture's stream of a format without a header.
constexpr int kPacketsToFindThePicture = 256;
// Undecodable packets in a row after which the stream counts as broken.
constexpr int kMaxBadPackets = 64;

// The file behind the custom I/O context.
struct IoState {
    std::unique_ptr<IFile> file;
    // The read cursor lives here because ReadAt takes an explicit offset; ReadIo advances it and
    // SeekIo sets it.
    uint64_t pos = 0;
};

// FFmpeg's read callback. The end of the file has to be reported as AVERROR_EOF, since a return of
// 0 is not a valid end mark for the I/O context. A short read is fine: the cursor moves by the
// bytes actually delivered.
int ReadIo(void* opaque, uint8_t* buf, int size) {
    auto* io = static_cast<IoState*>(opaque);
    const int64_t n = io->file->ReadAt(io->pos, std::span<std::byte>(reinterpret_cast<std::byte*>(buf), static_cast<size_t>(size)));
    if (n < 0) return AVERROR(EIO);
    if (n == 0) return AVERROR_EOF;
    io->pos += static_cast<uint64_t>(n);
    return static_cast<int>(n);
}

// FFmpeg's seek callback. AVSEEK_FORCE is a flag mixed into whence, so it is masked off before the
// switch. AVSEEK_SIZE asks for the file size and must leave the cursor alone. A target before the
// start is refused with the cursor unchanged.
int64_t SeekIo(void* opaque, int64_t offset, int whence) {
    auto* io = static_cast<IoState*>(opaque);
    const int64_t size = static_cast<int64_t>(io->file->Size());
    whence &= ~AVSEEK_FORCE;
    int64_t to = 0;
    switch (whence) {
        case AVSEEK_SIZE: return size;
        case SEEK_SET: to = offset; break;
        case SEEK_CUR: to = static_cast<int64_t>(io->pos) + offset; break;
        case SEEK_END: to = size + offset; break;
        default: return -1;
    }
    if (to < 0) return -1;
    io->pos = static_cast<uint64_t>(to);
    return to;
}

bool FitsThePicture(int width, int height) {
    return width > 0 && height > 0 && width <= kVirtualW && height <= kVirtualH;
}

AVCodecContext* OpenDecoder(AVStream* stream) {
    const AVCodec* codec = Ff().avcodec_find_decoder(stream->codecpar->codec_id);
    if (!codec) return nullptr;
    AVCodecContext* c = Ff().avcodec_alloc_context3(codec);
    if (!c) return nullptr;
    // One thread: frame threading would add a delay of frames and costs more time in all.
    c->thread_count = 1;
    c->max_pixels = kMaxPixels;
    if (Ff().avcodec_parameters_to_context(c, stream->codecpar) < 0 || Ff().avcodec_open2(c, codec, nullptr) < 0) {
        Ff().avcodec_free_context(&c);
        return nullptr;
    }
    return c;
}

class FfmpegMovie final : public IMovieDecoder {
public:
    // Also runs after an Open that stopped halfway: FFmpeg's free functions used here accept null.
    // The demuxer closes before the I/O context it reads through is freed.
    ~FfmpegMovie() override {
        ClearQueue();
        ClearFrames();
        Ff().av_packet_free(&m_pkt);
        Ff().av_frame_free(&m_audio);
        Ff().sws_freeContext(m_sws);
        Ff().swr_free(&m_swr);
        Ff().av_channel_layout_uninit(&m_swrLayout);
        Ff().avcodec_free_context(&m_vdec);
        Ff().avcodec_free_context(&m_adec);
        Ff().avformat_close_input(&m_fmt);
        // The buffer is freed through the context, not through the pointer Open allocated, because
        // libavformat may have replaced it with another one while probing.
        if (m_avio) Ff().av_freep(&m_avio->buffer);
        Ff().avio_context_free(&m_avio);
    }

    bool Open(std::unique_ptr<IFile> file, Size output) {
        m_io.file = std::move(file);
        auto* buf = static_cast<uint8_t*>(Ff().av_malloc(kIoBufferBytes));
        if (!buf) return false;
        m_avio = Ff().avio_alloc_context(buf, kIoBufferBytes, 0, &m_io, &ReadIo, nullptr, &SeekIo);
        if (!m_avio) {
            Ff().av_free(buf);
            return false;
        }
        m_fmt = Ff().avformat_alloc_context();
        if (!m_fmt) return false;
        m_fmt->pb = m_avio;
        m_fmt->flags |= AVFMT_FLAG_CUSTOM_IO;
        if (Ff().avformat_open_input(&m_fmt, nullptr, nullptr, nullptr) < 0) return false;  // frees m_fmt
        m_pkt = Ff().av_packet_alloc();
        m_audio = Ff().av_frame_alloc();
        if (!m_pkt || !m_audio || !FindPictureStream() || !FindStreamInfo()) return false;
        m_startUs = m_fmt->start_time != AV_NOPTS_VALUE ? m_fmt->start_time : 0;
        if (m_fmt->duration != AV_NOPTS_VALUE && m_fmt->duration > 0) m_info.durationMs = m_fmt->duration / 1000;

        m_vIndex = Ff().av_find_best_stream(m_fmt, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
        if (m_vIndex >= 0) {
            const AVCodecParameters* par = m_fmt->streams[m_vIndex]->codecpar;
            if (par->width > kVirtualW || par->height > kVirtualH) return false;
            m_vdec = OpenDecoder(m_fmt->streams[m_vIndex]);
        }
        if (m_vdec && FitsThePicture(m_vdec->width, m_vdec->height)) {
            AVStream* vs = m_fmt->streams[m_vIndex];
            m_info.hasVideo = true;
            m_info.width = m_vdec->width;
            m_info.height = m_vdec->height;
            const AVRational rate = Ff().av_guess_frame_rate(m_fmt, vs, nullptr);
            m_info.frameUs = rate.num > 0 && rate.den > 0 ? Ff().av_rescale(1000000, rate.den, rate.num) : 33333;
        } else {
            m_vIndex = -1;
        }
        m_aIndex = Ff().av_find_best_stream(m_fmt, AVMEDIA_TYPE_AUDIO, -1, -1, nullptr, 0);
        if (m_aIndex >= 0) m_adec = OpenDecoder(m_fmt->streams[m_aIndex]);
        if (m_adec && OpenResampler()) m_info.hasAudio = true;
        else m_aIndex = -1;
        // Only the streams played are read.
        for (unsigned i = 0; i < m_fmt->nb_streams; ++i)
            if (static_cast<int>(i) != m_vIndex && static_cast<int>(i) != m_aIndex) m_fmt->streams[i]->discard = AVDISCARD_ALL;
        m_out = output.w > 0 && output.h > 0 ? output : Size{m_info.width, m_info.height};
        m_audioDone = !m_info.hasAudio;
        return m_info.hasVideo || m_info.hasAudio;
    }

    const MovieInfo& Info() const override { return m_info; }
    Size OutputSize() const override { return m_out; }

    // Decodes until the picture at position ahead exists, so m_frames never grows beyond two. With
    // ahead = 1 the result can be End while the last picture still waits at position 0. The
    // picture is not consumed, and ptsMs is written only when Frame is returned.
    MovieRead PeekFrame(int64_t& ptsMs, int ahead) override {
        if (!m_vdec || ahead < 0 || ahead > 1) return MovieRead::End;
        while (static_cast<int>(m_frames.size()) <= ahead) {
            const MovieRead r = DecodeOne();
            if (r != MovieRead::Frame) return r;
        }
        ptsMs = m_frames[static_cast<size_t>(ahead)].pts;
        return MovieRead::Frame;
    }

    // Consumes the front picture even when dst is null or no scaler could be made, so playback
    // still moves on. dst needs room for m_out.h rows of pitch bytes, four bytes a pixel.
    void ConvertFrame(uint8_t* dst, int pitch) override {
        if (m_frames.empty()) return;
        AVFrame* f = m_frames.front().frame;
        const bool scaled = m_out.w != f->width || m_out.h != f->height;
        // The cached context is reused while sizes and format stay the same and replaced when the
        // frame's own differ. Without scaling, point sampling is enough.
        m_sws = Ff().sws_getCachedContext(m_sws, f->width, f->height, static_cast<AVPixelFormat>(f->format), m_out.w, m_out.h,
                                     AV_PIX_FMT_BGRA, scaled ? SWS_BILINEAR : SWS_POINT, nullptr, nullptr, nullptr);
        if (m_sws && dst) {
            uint8_t* planes[4] = {dst, nullptr, nullptr, nullptr};
            int pitches[4] = {pitch, 0, 0, 0};
            Ff().sws_scale(m_sws, f->data, f->linesize, 0, f->height, planes, pitches);
        }
        DropFrame();
    }

    void DropFrame() override {
        if (m_frames.empty()) return;
        Ff().av_frame_free(&m_frames.front().frame);
        m_frames.pop_front();
    }

    void FillAudio(size_t frames) override {
        while (!m_audioDone && PcmFrames() < frames) {
            if (m_eof || m_queue.size() >= kMaxQueuedPackets || m_queuedBytes >= kMaxQueuedBytes) {
                if (!m_eof) return;
                // The end of the file: what the decoder and the resampler still hold.
                Ff().avcodec_send_packet(m_adec, nullptr);
                ReceiveAudio();
                AppendResampled(nullptr, 0);
                m_audioDone = true;
                return;
            }
            ReadPacket();
        }
    }

    // Appends up to maxFrames to out and returns how many. Samples are interleaved stereo, so 100
    // frames move m_pcmRead by 200.
    size_t TakeAudio(std::vector<int16_t>& out, size_t maxFrames) override {
        const size_t n = std::min(maxFrames, PcmFrames());
        out.insert(out.end(), m_pcm.begin() + static_cast<std::ptrdiff_t>(m_pcmRead),
                   m_pcm.begin() + static_cast<std::ptrdiff_t>(m_pcmRead + 2 * n));
        m_pcmRead += 2 * n;
        if (m_pcmRead == m_pcm.size()) {
            m_pcm.clear();
            m_pcmRead = 0;
        } else if (m_pcmRead > (1u << 16)) {
            m_pcm.erase(m_pcm.begin(), m_pcm.begin() + static_cast<std::ptrdiff_t>(m_pcmRead));
            m_pcmRead = 0;
        }
        return n;
    }

    bool AudioDrained() const override { return m_audioDone && PcmFrames() == 0; }

    // A failed seek returns before any state is touched. After a successful one, everything
    // decoded or queued from the old place must go, or it would play at the new one. The demuxer
    // lands at or before ms: earlier sound is dropped in ReceiveAudio, but earlier pictures still
    // come out of PeekFrame.
    bool Seek(int64_t ms) override {
        ms = std::max<int64_t>(ms, 0);
        if (ms == 0 && m_atStart) return true;
        // The start by the byte position where the demuxer can: a search by time may land past
        // the first key frame of a stream without an index.
        const bool toStart = ms == 0 && Ff().av_seek_frame(m_fmt, -1, 0, AVSEEK_FLAG_BYTE) >= 0;
        // Stream -1 makes the target a time in microseconds on the container's clock: ms = 2500
        // with a start of 500000 seeks to 3000000.
        if (!toStart && Ff().av_seek_frame(m_fmt, -1, m_startUs + ms * 1000, AVSEEK_FLAG_BACKWARD) < 0) return false;
        m_atStart = ms == 0;
        if (m_vdec) Ff().avcodec_flush_buffers(m_vdec);
        if (m_adec) Ff().avcodec_flush_buffers(m_adec);
        ClearQueue();
        ClearFrames();
        m_pcm.clear();
        m_pcmRead = 0;
        m_eof = false;
        m_videoFlushed = false;
        m_audioDone = !m_info.hasAudio;
        m_lastVideoPts = -1;
        m_audioFromMs = ms;
        if (m_swr) {
            // Closing and initialising again discards the samples the resampler holds from before
            // the seek, while its settings stay.
            Ff().swr_close(m_swr);
            m_swrReady = Ff().swr_init(m_swr) >= 0;
        }
        return true;
    }

private:
    // A format without a header (an MPEG program stream) shows its streams only as they are
    // read, and the library would probe those with decoders of its own that know no pixel
    // bound: the start is read until the picture's stream has shown itself, then the reading
    // begins again at the first byte.
    bool FindPictureStream() {
        if (!(m_fmt->ctx_flags & AVFMTCTX_NOHEADER)) return true;
        auto hasPicture = [this] {
            for (unsigned i = 0; i < m_fmt->nb_streams; ++i)
                if (m_fmt->streams[i]->codecpar->codec_type == AVMEDIA_TYPE_VIDEO) return true;
            return false;
        };
        for (int i = 0; i < kPacketsToFindThePicture && !hasPicture(); ++i) {
            if (Ff().av_read_frame(m_fmt, m_pkt) < 0) break;
            Ff().av_packet_unref(m_pkt);
        }
        return Ff().av_seek_frame(m_fmt, -1, 0, AVSEEK_FLAG_BYTE) >= 0;
    }

    // The streams' parameters, read ahead by the library with probing decoders of its own that
    // keep the picture's bound.
    bool FindStreamInfo() {
        std::vector<AVDictionary*> options(m_fmt->nb_streams, nullptr);
        for (AVDictionary*& o : options) Ff().av_dict_set(&o, "max_pixels", std::to_string(kMaxPixels).c_str(), 0);
        const bool found = Ff().avformat_find_stream_info(m_fmt, options.empty() ? nullptr : options.data()) >= 0;
        for (AVDictionary*& o : options) Ff().av_dict_free(&o);
        return found;
    }

    // A frame's time from the file's start in ms; a frame without one follows the previous.
    int64_t FramePtsMs(const AVFrame* f, const AVStream* s, int64_t previous, int64_t step) const {
        // With a time base of 1/90000, a stamp of 135000 is 1500 ms; a start of 500000 µs leaves
        // 1000 ms.
        const int64_t ts = f->best_effort_timestamp != AV_NOPTS_VALUE ? f->best_effort_timestamp : f->pts;
        if (ts == AV_NOPTS_VALUE) return previous < 0 ? 0 : previous + step;
        return Ff().av_rescale_q(ts, s->time_base, AVRational{1, 1000}) - m_startUs / 1000;
    }

    bool OpenResampler() {
        // A stream that names no channel layout is taken as stereo.
        if (m_adec->ch_layout.nb_channels <= 0) Ff().av_channel_layout_default(&m_adec->ch_layout, 2);
        return MakeResampler(m_adec->ch_layout, m_adec->sample_fmt, m_adec->sample_rate);
    }

    bool MakeResampler(const AVChannelLayout& layout, int format, int rate) {
        Ff().swr_free(&m_swr);
        m_swrReady = false;
        if (rate < kMinSoundRate || rate > kMaxSoundRate || layout.nb_channels <= 0 || layout.nb_channels > 64 || format < 0)
            return false;
        AVChannelLayout stereo = AV_CHANNEL_LAYOUT_STEREO;
        AVChannelLayout in{};
        if (Ff().av_channel_layout_copy(&in, &layout) < 0) return false;
        bool made = Ff().swr_alloc_set_opts2(&m_swr, &stereo, AV_SAMPLE_FMT_S16, kAudioRate, &in,
                                        static_cast<AVSampleFormat>(format), rate, 0, nullptr) >= 0;
        made = made && Ff().swr_init(m_swr) >= 0;
        Ff().av_channel_layout_uninit(&in);
        if (!made) {
            Ff().swr_free(&m_swr);
            return false;
        }
        Ff().av_channel_layout_uninit(&m_swrLayout);
        Ff().av_channel_layout_copy(&m_swrLayout, &layout);
        m_swrFormat = format;
        m_swrRate = rate;
        m_swrReady = true;
        return true;
    }

    bool FitResampler(const AVFrame& f) {
        if (f.nb_samples <= 0 || !f.extended_data) return false;
        if (m_swrReady && f.format == m_swrFormat && f.sample_rate == m_swrRate &&
            Ff().av_channel_layout_compare(&f.ch_layout, &m_swrLayout) == 0)
            return true;
        return MakeResampler(f.ch_layout, f.format, f.sample_rate);
    }

    size_t PcmFrames() const { return (m_pcm.size() - m_pcmRead) / 2; }

    void ClearQueue() {
        for (AVPacket* p : m_queue) Ff().av_packet_free(&p);
        m_queue.clear();
        m_queuedBytes = 0;
    }

    // Decodes the next picture onto the end of m_frames.
    MovieRead DecodeOne() {
        AVFrame* f = Ff().av_frame_alloc();
        if (!f) return MovieRead::Error;
        int bad = 0;
        for (;;) {
            const int r = Ff().avcodec_receive_frame(m_vdec, f);
            if (r == 0 && !FitsThePicture(f->width, f->height)) {
                // A picture larger than the screen's (the stream changed its size) is skipped.
                Ff().av_frame_unref(f);
                if (++bad > kMaxBadPackets) {
                    Ff().av_frame_free(&f);
                    return MovieRead::Error;
                }
                continue;
            }
            if (r == 0) {
                const int64_t pts = FramePtsMs(f, m_fmt->streams[m_vIndex], m_lastVideoPts, m_info.frameUs / 1000);
                m_lastVideoPts = pts;
                m_frames.push_back({f, pts});
                return MovieRead::Frame;
            }
            if (r == AVERROR_EOF) break;
            if (r != AVERROR(EAGAIN)) {
                // One picture that does not decode is skipped.
                if (++bad > kMaxBadPackets) {
                    Ff().av_frame_free(&f);
                    return MovieRead::Error;
                }
                continue;
            }
            if (m_queue.empty()) {
                if (!m_eof) {
                    ReadPacket();
                    continue;
                }
                if (m_videoFlushed) break;
                m_videoFlushed = true;
                Ff().avcodec_send_packet(m_vdec, nullptr);
                continue;
            }
            AVPacket* p = m_queue.front();
            const int s = Ff().avcodec_send_packet(m_vdec, p);
            if (s == AVERROR(EAGAIN)) continue;  // frames to take first
            m_queue.pop_front();
            m_queuedBytes -= static_cast<size_t>(p->size);
            Ff().av_packet_free(&p);
            if (s < 0 && ++bad > kMaxBadPackets) {
                Ff().av_frame_free(&f);
                return MovieRead::Error;
            }
        }
        Ff().av_frame_free(&f);
        return MovieRead::End;
    }

    void ClearFrames() {
        while (!m_frames.empty()) DropFrame();
    }

    // One packet from the file: the picture's queued, the sound's decoded at once.
    void ReadPacket() {
        m_atStart = false;
        const int r = Ff().av_read_frame(m_fmt, m_pkt);
        if (r < 0) {
            // The end, or a file that breaks off: either way nothing more comes.
            m_eof = true;
            return;
        }
        if (m_pkt->stream_index == m_vIndex) {
            AVPacket* p = Ff().av_packet_alloc();
            if (p) {
                Ff().av_packet_move_ref(p, m_pkt);
                m_queuedBytes += static_cast<size_t>(p->size);
                m_queue.push_back(p);
            }
        } else if (m_pkt->stream_index == m_aIndex && !m_audioDone) {
            if (Ff().avcodec_send_packet(m_adec, m_pkt) >= 0) ReceiveAudio();
        }
        Ff().av_packet_unref(m_pkt);
    }

    void ReceiveAudio() {
        while (Ff().avcodec_receive_frame(m_adec, m_audio) == 0) {
            bool keep = true;
            if (m_audioFromMs > 0) {
                const AVStream* s = m_fmt->streams[m_aIndex];
                const int64_t at = FramePtsMs(m_audio, s, -1, 0);
                const int64_t len = m_audio->sample_rate > 0 ? m_audio->nb_samples * 1000LL / m_audio->sample_rate : 0;
                // After a seek to 1000 ms, a frame at 970 lasting 20 ms is dropped; one at 990
                // ends at 1010, is kept whole and switches the check off.
                if (at + len <= m_audioFromMs) keep = false;
                else m_audioFromMs = 0;
            }
            // A frame whose layout, format or rate differs from what the resampler was made
            // for gets a resampler of its own kind; one that cannot be resampled is skipped.
            if (keep && FitResampler(*m_audio))
                AppendResampled(const_cast<const uint8_t**>(m_audio->extended_data), m_audio->nb_samples);
            Ff().av_frame_unref(m_audio);
        }
    }

    void AppendResampled(const uint8_t** in, int samples) {
        if (!m_swr || !m_swrReady) return;
        const int room = Ff().swr_get_out_samples(m_swr, samples);
        if (room <= 0 || PcmFrames() + static_cast<size_t>(room) > kMaxPcmFrames) return;
        const size_t at = m_pcm.size();
        m_pcm.resize(at + 2 * static_cast<size_t>(room));
        uint8_t* out[1] = {reinterpret_cast<uint8_t*>(m_pcm.data() + at)};
        const int got = Ff().swr_convert(m_swr, out, room, in, samples);
        m_pcm.resize(at + 2 * static_cast<size_t>(std::max(got, 0)));
    }

    IoState m_io;
    AVIOContext* m_avio = nullptr;
    AVFormatContext* m_fmt = nullptr;
    AVCodecContext* m_vdec = nullptr;
    AVCodecContext* m_adec = nullptr;
    SwsContext* m_sws = nullptr;
    SwrContext* m_swr = nullptr;
    AVChannelLayout m_swrLayout{};
    int m_swrFormat = -1;
    int m_swrRate = 0;
    bool m_swrReady = false;
    AVPacket* m_pkt = nullptr;
    AVFrame* m_audio = nullptr;
    std::deque<AVPacket*> m_queue;
    size_t m_queuedBytes = 0;
    // Decoded pictures not yet converted or dropped: the next one and at most one after it.
    struct Decoded {
        AVFrame* frame;
        int64_t pts;
    };
    std::deque<Decoded> m_frames;
    std::vector<int16_t> m_pcm;
    // Index of the next unread sample in m_pcm, not of a frame; it stays even.
    size_t m_pcmRead = 0;
    int m_vIndex = -1;
    int m_aIndex = -1;
    int64_t m_startUs = 0;
    int64_t m_lastVideoPts = -1;
    int64_t m_audioFromMs = 0;
    bool m_eof = false;
    bool m_atStart = true;  // nothing read since the opening or a seek to the start
    bool m_videoFlushed = false;
    // No more sound will be added to m_pcm; true from the start for a movie without playable
    // sound.
    bool m_audioDone = true;
    MovieInfo m_info;
    Size m_out;
};

}  // namespace

std::unique_ptr<IMovieDecoder> FfmpegMovieOpener::Open(std::unique_ptr<IFile> file, Size output) {
    // Ff() dereferences the table unchecked, so this test must come before any use of it.
    if (!file || !Ffmpeg()) return nullptr;
    // The library's own diagnostics stay quiet; failures are reported by the player.
    Ff().av_log_set_level(AV_LOG_QUIET);
    auto movie = std::make_unique<FfmpegMovie>();
    if (!movie->Open(std::move(file), output)) return nullptr;
    return movie;
}

}  // namespace platform
