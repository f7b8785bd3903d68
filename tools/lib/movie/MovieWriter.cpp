/*
 * Draws a synthetic movie frame by frame and encodes it with the FFmpeg libraries. WriteMovie sets
 * up the container and the encoders, opens the file, writes the header, then alternates one
 * picture with the sound due by its end, and closes with a flush and the trailer; the libraries
 * need that order. MovieFrameColour and MovieSquare decide what is drawn, so a caller can work out
 * from them what a decoded frame should show. Writer owns the library objects, so the early
 * returns need no cleanup of their own.
 */
#include "MovieWriter.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/opt.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/log.h>
}

namespace tools {

namespace {

constexpr uint32_t kColours[8] = {0xE02020, 0x20C040, 0x2040E0, 0xE0E020, 0x20D0D0, 0xD030D0, 0xF0F0F0, 0x404040};

uint8_t Clamp8(double v) { return static_cast<uint8_t>(std::clamp(std::lround(v), 0L, 255L)); }

// BT.601 studio range, as decoders convert back by default.
void ToYuv(uint32_t rgb, uint8_t& y, uint8_t& u, uint8_t& v) {
    const double r = (rgb >> 16) & 0xFF, g = (rgb >> 8) & 0xFF, b = rgb & 0xFF;
    // White gives y = 16 + 219 = 235 with u = v = 128; 0xE02020 gives y = 93.
    y = Clamp8(16 + (65.481 * r + 128.553 * g + 24.966 * b) / 255);
    u = Clamp8(128 + (-37.797 * r - 74.203 * g + 112.0 * b) / 255);
    v = Clamp8(128 + (112.0 * r - 93.786 * g - 18.214 * b) / 255);
}

// Moves each channel halfway to 255, rounding down: 0xE02020 becomes 0xEF8F8F. A channel never
// exceeds 255, so nothing carries into its neighbour.
uint32_t Lighter(uint32_t rgb) {
    uint32_t out = 0;
    for (int s = 0; s < 24; s += 8) out |= ((((rgb >> s) & 0xFF) + 255) / 2) << s;
    return out;
}

// The members start null and the free functions accept null, so a Writer may be destroyed at any
// stage of the setup.
struct Writer {
    AVFormatContext* oc = nullptr;
    AVCodecContext* venc = nullptr;
    AVCodecContext* aenc = nullptr;
    AVStream* vs = nullptr;
    AVStream* as = nullptr;
    AVFrame* frame = nullptr;
    AVFrame* audio = nullptr;
    AVPacket* pkt = nullptr;
    ~Writer() {
        av_packet_free(&pkt);
        av_frame_free(&frame);
        av_frame_free(&audio);
        avcodec_free_context(&venc);
        avcodec_free_context(&aenc);
        // The file handle hangs on oc and avformat_free_context does not close it, so it has to go
        // first.
        if (oc && oc->pb) avio_closep(&oc->pb);
        avformat_free_context(oc);
    }
    // Sends one frame (null: the end) and writes every packet that comes out.
    bool Encode(AVCodecContext* c, AVStream* s, AVFrame* f) {
        if (avcodec_send_frame(c, f) < 0) return false;
        // Draining until EAGAIN ensures that the encoder accepts the next frame. After the null
        // frame the loop ends with AVERROR_EOF instead.
        for (;;) {
            const int r = avcodec_receive_packet(c, pkt);
            if (r == AVERROR(EAGAIN) || r == AVERROR_EOF) return true;
            if (r < 0) return false;
            // The muxer may pick its own stream time base while writing the header, so it is read
            // here for each packet: picture 3 at 1/30 s becomes 9000 at 1/90000 s.
            av_packet_rescale_ts(pkt, c->time_base, s->time_base);
            pkt->stream_index = s->index;
            // This call takes over the packet's data and leaves pkt blank, ready for the next
            // round.
            if (av_interleaved_write_frame(oc, pkt) < 0) return false;
        }
    }
};

}  // namespace

// The unsigned cast keeps the index inside the table for a negative frame too: -1 gives entry 7.
uint32_t MovieFrameColour(int frame) { return kColours[static_cast<unsigned>(frame) % 8]; }

void MovieSquare(const MovieSpec& spec, int frame, int& x, int& y, int& w, int& h) {
    // At 320x180 the side is 36, y is 108 and travel is 284. Over 30 frames x goes 0, 9, 19 and so
    // on up to 284, where the right edge meets the picture's.
    w = h = std::max(2, spec.height / 5) & ~1;
    y = spec.height * 3 / 5;
    const int travel = std::max(1, spec.width - w);
    // Dividing by frames - 1 puts the last frame exactly at the end of the travel; a single frame
    // would divide by zero, so it stays at 0.
    x = spec.frames > 1 ? travel * frame / (spec.frames - 1) : 0;
}

bool WriteMovie(const std::string& path, const MovieSpec& spec, std::string& error) {
    av_log_set_level(AV_LOG_ERROR);
    // The size must be even because the 4:2:0 colour planes hold one sample for each 2x2 block.
    if (spec.frames <= 0 || spec.width <= 0 || spec.height <= 0 || spec.width % 2 || spec.height % 2 || spec.fps <= 0) {
        error = "frames, an even width and height and the rate must be positive";
        return false;
    }
    const bool avi = path.size() >= 4 && (path.compare(path.size() - 4, 4, ".avi") == 0 || path.compare(path.size() - 4, 4, ".AVI") == 0);
    Writer w;
    if (avformat_alloc_output_context2(&w.oc, nullptr, avi ? "avi" : "mpeg", path.c_str()) < 0 || !w.oc) {
        error = "no muxer";
        return false;
    }
    const AVCodec* vcodec = spec.h264 ? avcodec_find_encoder_by_name("libx264")
                                      : avcodec_find_encoder(avi ? AV_CODEC_ID_MPEG4 : AV_CODEC_ID_MPEG1VIDEO);
    if (!vcodec) {
        error = "no picture encoder";
        return false;
    }
    w.vs = avformat_new_stream(w.oc, nullptr);
    w.venc = avcodec_alloc_context3(vcodec);
    if (!w.vs || !w.venc) {
        error = "out of memory";
        return false;
    }
    w.venc->width = spec.width;
    w.venc->height = spec.height;
    // One tick is one picture, so a frame's pts is simply its index.
    w.venc->time_base = AVRational{1, spec.fps};
    w.venc->framerate = AVRational{spec.fps, 1};
    w.venc->pix_fmt = AV_PIX_FMT_YUV420P;
    w.venc->gop_size = 12;
    // Without B-frames the packets leave in display order.
    w.venc->max_b_frames = 0;
    // A fixed fine quantiser keeps the flat colours within a few levels.
    if (spec.h264) {
        av_opt_set(w.venc->priv_data, "preset", "ultrafast", 0);
        av_opt_set(w.venc->priv_data, "qp", "10", 0);
    } else {
        w.venc->flags |= AV_CODEC_FLAG_QSCALE;
        // With the QSCALE flag the encoder works at the constant quantiser given here in lambda
        // units, in this case 2.
        w.venc->global_quality = FF_QP2LAMBDA * 2;
        w.venc->bit_rate = 4000000;
        w.venc->rc_max_rate = 0;
    }
    // Must be set before avcodec_open2: the encoder then puts its headers into extradata, which
    // avcodec_parameters_from_context copies to the stream.
    if (w.oc->oformat->flags & AVFMT_GLOBALHEADER) w.venc->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    if (avcodec_open2(w.venc, vcodec, nullptr) < 0 || avcodec_parameters_from_context(w.vs->codecpar, w.venc) < 0) {
        error = "the picture encoder does not open";
        return false;
    }
    w.vs->time_base = w.venc->time_base;

    if (spec.sound) {
        const AVCodec* acodec = avcodec_find_encoder(avi ? AV_CODEC_ID_PCM_S16LE : AV_CODEC_ID_MP2);
        w.as = avformat_new_stream(w.oc, nullptr);
        w.aenc = acodec ? avcodec_alloc_context3(acodec) : nullptr;
        if (!w.as || !w.aenc) {
            error = "no sound encoder";
            return false;
        }
        w.aenc->sample_fmt = AV_SAMPLE_FMT_S16;
        w.aenc->sample_rate = spec.soundRate;
        w.aenc->bit_rate = 192000;
        AVChannelLayout layout{};
        // Any channel count other than 1 becomes stereo, which matches how the sample loop below
        // fills the buffer.
        av_channel_layout_default(&layout, spec.soundChannels == 1 ? 1 : 2);
        av_channel_layout_copy(&w.aenc->ch_layout, &layout);
        w.aenc->time_base = AVRational{1, spec.soundRate};
        if (w.oc->oformat->flags & AVFMT_GLOBALHEADER) w.aenc->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
        if (avcodec_open2(w.aenc, acodec, nullptr) < 0 || avcodec_parameters_from_context(w.as->codecpar, w.aenc) < 0) {
            error = "the sound encoder does not open";
            return false;
        }
        w.as->time_base = w.aenc->time_base;
    }

    // The file is opened only after the encoders have accepted their settings, so a refused
    // setting leaves an existing file untouched.
    if (avio_open(&w.oc->pb, path.c_str(), AVIO_FLAG_WRITE) < 0) {
        error = "cannot write " + path;
        return false;
    }
    // No date or encoder tag: the same arguments make the same bytes.
    w.oc->flags |= AVFMT_FLAG_BITEXACT;
    if (avformat_write_header(w.oc, nullptr) < 0) {
        error = "cannot write the header";
        return false;
    }
    w.frame = av_frame_alloc();
    w.audio = av_frame_alloc();
    w.pkt = av_packet_alloc();
    if (!w.frame || !w.audio || !w.pkt) {
        error = "out of memory";
        return false;
    }
    w.frame->format = AV_PIX_FMT_YUV420P;
    w.frame->width = spec.width;
    w.frame->height = spec.height;
    if (av_frame_get_buffer(w.frame, 0) < 0) {
        error = "out of memory";
        return false;
    }
    // MP2 takes exactly 1152 samples a frame; PCM reports a frame size of 0 and takes any number,
    // so 1024 is used.
    const int chunk = w.aenc && w.aenc->frame_size > 0 ? w.aenc->frame_size : 1024;
    if (w.aenc) {
        w.audio->format = AV_SAMPLE_FMT_S16;
        w.audio->sample_rate = spec.soundRate;
        av_channel_layout_copy(&w.audio->ch_layout, &w.aenc->ch_layout);
        w.audio->nb_samples = chunk;
        if (av_frame_get_buffer(w.audio, 0) < 0) {
            error = "out of memory";
            return false;
        }
    }
    const int64_t totalSamples = static_cast<int64_t>(spec.frames) * spec.soundRate / spec.fps;
    int64_t samplesDone = 0;
    for (int i = 0; i < spec.frames; ++i) {
        // The encoder may still hold a reference to the last picture's buffer; this gives the
        // frame a buffer of its own before it is redrawn.
        if (av_frame_make_writable(w.frame) < 0) {
            error = "frame not writable";
            return false;
        }
        uint8_t y, u, v, sy, su, sv;
        ToYuv(MovieFrameColour(i), y, u, v);
        ToYuv(Lighter(MovieFrameColour(i)), sy, su, sv);
        int qx, qy, qw, qh;
        MovieSquare(spec, i, qx, qy, qw, qh);
        for (int row = 0; row < spec.height; ++row)
            for (int col = 0; col < spec.width; ++col) {
                const bool in = col >= qx && col < qx + qw && row >= qy && row < qy + qh;
                // Rows are linesize bytes apart, which can be more than the width because of
                // padding.
                w.frame->data[0][row * w.frame->linesize[0] + col] = in ? sy : y;
            }
        for (int row = 0; row < spec.height / 2; ++row)
            for (int col = 0; col < spec.width / 2; ++col) {
                // A colour sample follows the top left pixel of its 2x2 block, so at an odd x the
                // square's colour starts one pixel after its brightness.
                const bool in = col * 2 >= qx && col * 2 < qx + qw && row * 2 >= qy && row * 2 < qy + qh;
                w.frame->data[1][row * w.frame->linesize[1] + col] = in ? su : u;
                w.frame->data[2][row * w.frame->linesize[2] + col] = in ? sv : v;
            }
        w.frame->pts = i;
        if (!w.Encode(w.venc, w.vs, w.frame)) {
            error = "picture encoding failed";
            return false;
        }
        // The tone up to the end of this frame.
        const int64_t until = static_cast<int64_t>(i + 1) * spec.soundRate / spec.fps;
        // At 44100 Hz and 30 fps frame 0 ends at sample 1470, so two chunks of 1152 go out (2304
        // done); frame 1 ends at 2940 and needs only one more.
        while (w.aenc && samplesDone < std::min(until, totalSamples)) {
            if (av_frame_make_writable(w.audio) < 0) {
                error = "sound frame not writable";
                return false;
            }
            auto* s = reinterpret_cast<int16_t*>(w.audio->data[0]);
            for (int k = 0; k < chunk; ++k) {
                // Time counts from the start of the movie, not of the chunk, so the tone runs on
                // without a jump between chunks.
                const double t = static_cast<double>(samplesDone + k) / spec.soundRate;
                const auto value = static_cast<int16_t>(std::lround(kMovieToneAmplitude * std::sin(2 * std::numbers::pi * kMovieToneHz * t)));
                // The last chunk keeps its full size and is filled up with silence: 44100 samples
                // take 39 chunks of 1152, and the final 828 samples are 0.
                const int16_t v = samplesDone + k < totalSamples ? value : 0;
                if (spec.soundChannels == 1) s[k] = v;
                else s[2 * k] = s[2 * k + 1] = v;
            }
            w.audio->pts = samplesDone;
            if (!w.Encode(w.aenc, w.as, w.audio)) {
                error = "sound encoding failed";
                return false;
            }
            samplesDone += chunk;
        }
    }
    // Encoders can hold back packets until they get the null frame, and these must reach the file
    // before the trailer.
    if (!w.Encode(w.venc, w.vs, nullptr) || (w.aenc && !w.Encode(w.aenc, w.as, nullptr))) {
        error = "flushing the encoders failed";
        return false;
    }
    if (av_write_trailer(w.oc) < 0) {
        error = "cannot write the trailer";
        return false;
    }
    return true;
}

}  // namespace tools
