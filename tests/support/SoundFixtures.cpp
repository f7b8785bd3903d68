/*
 * Makes sound test data in memory: samples computed by formula, then wrapped as a RIFF/WAVE or an
 * Ogg Vorbis file in a byte vector. The small Put helpers append to the vector a builder is
 * filling, numbers lowest byte first. WaveFile goes through WaveFileRaw, which takes its header
 * fields unchecked, while OggFile runs the samples through the encoder and collects finished
 * pages. No state is kept between calls.
 */
#include "support/SoundFixtures.h"

#include <vorbis/vorbisenc.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <ctime>

namespace testing_support {

namespace {
void Put(std::vector<std::byte>& out, const void* p, size_t n) {
    const auto* b = static_cast<const std::byte*>(p);
    out.insert(out.end(), b, b + n);
}
void Put32(std::vector<std::byte>& out, uint32_t v) {
    uint8_t b[4] = {uint8_t(v), uint8_t(v >> 8), uint8_t(v >> 16), uint8_t(v >> 24)};
    Put(out, b, 4);
}
void Put16(std::vector<std::byte>& out, uint16_t v) {
    uint8_t b[2] = {uint8_t(v), uint8_t(v >> 8)};
    Put(out, b, 2);
}
}  // namespace

Pcm Tone(uint32_t rate, uint16_t channels, size_t frames, double hz, double amplitude) {
    Pcm p{rate, channels, {}};
    p.samples.resize(frames * channels);
    for (size_t i = 0; i < frames; ++i) {
        // Frame number over rate is the time in seconds: 441 Hz at a rate of 44100 repeats every
        // 100 frames and peaks at frame 25. The amplitude must stay within 32767 to fit a sample.
        auto v = static_cast<int16_t>(std::lround(amplitude * std::sin(2 * M_PI * hz * static_cast<double>(i) / rate)));
        for (uint16_t c = 0; c < channels; ++c) p.samples[i * channels + c] = v;
    }
    return p;
}

Pcm Constant(uint32_t rate, uint16_t channels, size_t frames, int16_t value) {
    return Pcm{rate, channels, std::vector<int16_t>(frames * channels, value)};
}

std::vector<std::byte> WaveFileRaw(uint16_t tag, uint16_t channels, uint32_t rate, uint16_t bits,
                                   const std::vector<uint8_t>& data, uint32_t declaredDataSize) {
    std::vector<std::byte> out;
    // The default stands for the real size. Another value goes into the headers as given while all
    // of data still follows, so a test can declare more or less than the file holds.
    uint32_t dataSize = declaredDataSize == 0xFFFFFFFFu ? static_cast<uint32_t>(data.size()) : declaredDataSize;
    uint16_t blockAlign = static_cast<uint16_t>(channels * bits / 8);
    Put(out, "RIFF", 4);
    Put32(out, 4 + 24 + 8 + dataSize);
    Put(out, "WAVE", 4);
    Put(out, "LIST", 4);  // a chunk before "fmt " that the reader must step over
    Put32(out, 3);
    Put(out, "abc\0", 4);  // odd size, padded to a word
    Put(out, "fmt ", 4);
    Put32(out, 16);
    Put16(out, tag);
    Put16(out, channels);
    Put32(out, rate);
    Put32(out, rate * blockAlign);
    Put16(out, blockAlign);
    Put16(out, bits);
    Put(out, "data", 4);
    Put32(out, dataSize);
    Put(out, data.data(), data.size());
    return out;
}

std::vector<std::byte> WaveFile(const Pcm& pcm) {
    std::vector<uint8_t> data(pcm.samples.size() * 2);
    std::memcpy(data.data(), pcm.samples.data(), data.size());
    return WaveFileRaw(1, pcm.channels, pcm.rate, 16, data);
}

std::vector<std::byte> OggFile(const Pcm& pcm, float quality, int serial) {
    std::vector<std::byte> out;
    vorbis_info vi;
    vorbis_info_init(&vi);
    // A rate, channel count or quality the encoder refuses ends the whole test program.
    if (vorbis_encode_init_vbr(&vi, pcm.channels, static_cast<long>(pcm.rate), quality) != 0) std::abort();
    vorbis_comment vc;
    vorbis_comment_init(&vc);
    vorbis_dsp_state vd;
    vorbis_analysis_init(&vd, &vi);
    vorbis_block vb;
    vorbis_block_init(&vd, &vb);
    ogg_stream_state os;
    ogg_stream_init(&os, serial);
    ogg_packet header, comm, code;
    vorbis_analysis_headerout(&vd, &vc, &header, &comm, &code);
    // Vorbis readers expect the three headers first and in this order.
    ogg_stream_packetin(&os, &header);
    ogg_stream_packetin(&os, &comm);
    ogg_stream_packetin(&os, &code);
    ogg_page og;
    // Flushing, unlike pageout, does not wait for a full page, so the headers are written out and
    // the sound begins on a fresh page.
    while (ogg_stream_flush(&os, &og) != 0) {
        Put(out, og.header, static_cast<size_t>(og.header_len));
        Put(out, og.body, static_cast<size_t>(og.body_len));
    }
    size_t frames = pcm.Frames();
    size_t at = 0;
    bool eos = false;
    while (!eos) {
        // 2500 frames go in as 1024, 1024 and 452, and then 0.
        size_t n = std::min<size_t>(1024, frames - at);
        if (n == 0) {
            // Zero frames tell the encoder that the input is over; without it no packet would
            // carry the end mark that stops the outer loop.
            vorbis_analysis_wrote(&vd, 0);
        } else {
            float** buf = vorbis_analysis_buffer(&vd, static_cast<int>(n));
            // The encoder takes one float array per channel in -1 to 1: 16384 becomes 0.5.
            for (size_t i = 0; i < n; ++i)
                for (int c = 0; c < pcm.channels; ++c)
                    buf[c][i] = pcm.samples[(at + i) * pcm.channels + c] / 32768.0f;
            vorbis_analysis_wrote(&vd, static_cast<int>(n));
            at += n;
        }
        while (vorbis_analysis_blockout(&vd, &vb) == 1) {
            vorbis_analysis(&vb, nullptr);
            vorbis_bitrate_addblock(&vb);
            ogg_packet op;
            while (vorbis_bitrate_flushpacket(&vd, &op)) {
                ogg_stream_packetin(&os, &op);
                while (!eos && ogg_stream_pageout(&os, &og) != 0) {
                    // The page points into the stream's own memory, so it is copied before the
                    // next libogg call.
                    Put(out, og.header, static_cast<size_t>(og.header_len));
                    Put(out, og.body, static_cast<size_t>(og.body_len));
                    if (ogg_page_eos(&og)) eos = true;
                }
            }
        }
    }
    // The block and the analysis state were set up from vi, so vi is cleared last.
    ogg_stream_clear(&os);
    vorbis_block_clear(&vb);
    vorbis_dsp_clear(&vd);
    vorbis_comment_clear(&vc);
    vorbis_info_clear(&vi);
    return out;
}

}  // namespace testing_support
