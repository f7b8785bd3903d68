// ixa-demosound BGM_DIR SE_DIR CV_DIR: synthesises the demo game's music, sounds and voices and
// writes them in the formats of their channels (run by the build; the files then go into BGM.AOS,
// SE.AOS and CV.AOS): music as 44.1 kHz stereo Ogg Vorbis, effects, the environment sound and the
// voices at 22.05 kHz, as Ogg Vorbis or as 16-bit PCM WAVE.
#include <vorbis/vorbisenc.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "DemoCanvas.h"
#include "DemoFiles.h"
#include "DemoVoice.h"

namespace fs = std::filesystem;

namespace {

const double kPi = std::acos(-1.0);

// Stereo samples in -1..1, left and right interleaved.
struct Sound {
    int rate = 44100;
    std::vector<float> lr;
    size_t Frames() const { return lr.size() / 2; }
};

Sound Silence(int rate, double seconds) {
    Sound s;
    s.rate = rate;
    s.lr.assign(static_cast<size_t>(rate * seconds) * 2, 0.0f);
    return s;
}

double NoteHz(int midi) { return 440.0 * std::pow(2.0, (midi - 69) / 12.0); }

// A soft bell-like tone: a few harmonics under an attack and exponential decay, panned. In a
// looping piece the part of a tone that rings past the end is added at the beginning, where
// the loop plays it, so the end joins the start without a jump.
void Tone(Sound& s, double start, double length, double hz, double gain, double pan, double decay = 3.0,
          bool loop = false) {
    size_t a = static_cast<size_t>(start * s.rate), n = static_cast<size_t>(length * s.rate);
    if (loop) n = std::min(n, s.Frames());
    for (size_t i = 0; i < n && (loop || a + i < s.Frames()); ++i) {
        double t = static_cast<double>(i) / s.rate;
        double env = std::min(1.0, t / 0.01) * std::exp(-decay * t) * std::min(1.0, (length - t) / 0.05);
        double v = std::sin(2 * kPi * hz * t) + 0.35 * std::sin(4 * kPi * hz * t) + 0.12 * std::sin(6 * kPi * hz * t);
        v *= env * gain;
        const size_t f = (a + i) % s.Frames();
        s.lr[f * 2] += static_cast<float>(v * (1 - pan));
        s.lr[f * 2 + 1] += static_cast<float>(v * (1 + pan));
    }
}

// Low-passed noise (wind, knocks), deterministic.
void Noise(Sound& s, double start, double length, double gain, double smooth, double swell) {
    tools::DemoRandom rnd(91);
    size_t a = static_cast<size_t>(start * s.rate), n = static_cast<size_t>(length * s.rate);
    double l = 0, r = 0;
    for (size_t i = 0; i < n && a + i < s.Frames(); ++i) {
        double t = static_cast<double>(i) / s.rate;
        l += (rnd.Unit() * 2 - 1 - l) * smooth;
        r += (rnd.Unit() * 2 - 1 - r) * smooth;
        double env = swell > 0 ? 0.6 + 0.4 * std::sin(2 * kPi * t / swell) : std::exp(-30 * t);
        // fade the ends so a loop joins without a click
        env *= std::min({1.0, t / 0.2, (length - t) / 0.2});
        s.lr[(a + i) * 2] += static_cast<float>(l * env * gain);
        s.lr[(a + i) * 2 + 1] += static_cast<float>(r * env * gain);
    }
}

// A looping piece: a chord progression played as arpeggios over a soft bass.
Sound Music(const std::vector<std::vector<int>>& chords, double beat, double gain) {
    const int perChord = 8;
    Sound s = Silence(44100, chords.size() * perChord * beat);
    for (size_t c = 0; c < chords.size(); ++c) {
        double t0 = static_cast<double>(c) * perChord * beat;
        Tone(s, t0, perChord * beat, NoteHz(chords[c][0] - 12), gain * 0.8, 0, 0.6, true);
        for (int k = 0; k < perChord; ++k) {
            int note = chords[c][static_cast<size_t>(k) % chords[c].size()] + (k >= 4 ? 12 : 0);
            Tone(s, t0 + k * beat, beat * 2.5, NoteHz(note), gain * 0.5, (k % 2 ? 0.3 : -0.3), 2.2, true);
        }
    }
    return s;
}

void Normalise(Sound& s, double peak) {
    float m = 0;
    for (float v : s.lr) m = std::max(m, std::fabs(v));
    if (m > 0)
        for (float& v : s.lr) v = static_cast<float>(v / m * peak);
}

std::vector<std::byte> EncodeWave(const Sound& s) {
    std::vector<std::byte> out;
    auto u32 = [&](uint32_t v) {
        for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::byte>(v >> (8 * i)));
    };
    auto u16 = [&](uint16_t v) {
        out.push_back(static_cast<std::byte>(v));
        out.push_back(static_cast<std::byte>(v >> 8));
    };
    auto tag = [&](const char* t) {
        for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::byte>(t[i]));
    };
    const uint32_t dataBytes = static_cast<uint32_t>(s.lr.size() * 2);
    tag("RIFF");
    u32(36 + dataBytes);
    tag("WAVE");
    tag("fmt ");
    u32(16);
    u16(1);  // PCM
    u16(2);
    u32(static_cast<uint32_t>(s.rate));
    u32(static_cast<uint32_t>(s.rate) * 4);
    u16(4);
    u16(16);
    tag("data");
    u32(dataBytes);
    for (float v : s.lr) u16(static_cast<uint16_t>(static_cast<int16_t>(std::lround(std::clamp(v, -1.0f, 1.0f) * 32767))));
    return out;
}

// Ogg Vorbis through libvorbisenc, variable bit rate. The serial number is fixed so every
// build writes the same bytes.
bool EncodeOgg(const Sound& s, std::vector<std::byte>* out) {
    vorbis_info vi;
    vorbis_info_init(&vi);
    if (vorbis_encode_init_vbr(&vi, 2, s.rate, 0.3f) != 0) {
        vorbis_info_clear(&vi);
        return false;
    }
    vorbis_comment vc;
    vorbis_comment_init(&vc);
    vorbis_comment_add_tag(&vc, "ENCODER", "ixa-demosound");
    vorbis_dsp_state vd;
    vorbis_block vb;
    vorbis_analysis_init(&vd, &vi);
    vorbis_block_init(&vd, &vb);
    ogg_stream_state os;
    ogg_stream_init(&os, 0x1A2B3C4D);
    auto put = [&](const ogg_page& og) {
        const auto* h = reinterpret_cast<const std::byte*>(og.header);
        const auto* b = reinterpret_cast<const std::byte*>(og.body);
        out->insert(out->end(), h, h + og.header_len);
        out->insert(out->end(), b, b + og.body_len);
    };
    ogg_packet header, comm, code;
    vorbis_analysis_headerout(&vd, &vc, &header, &comm, &code);
    ogg_stream_packetin(&os, &header);
    ogg_stream_packetin(&os, &comm);
    ogg_stream_packetin(&os, &code);
    ogg_page og;
    while (ogg_stream_flush(&os, &og) != 0) put(og);

    const size_t chunk = 4096;
    size_t pos = 0;
    bool eos = false;
    while (!eos) {
        size_t n = std::min(chunk, s.Frames() - pos);
        if (n == 0) {
            vorbis_analysis_wrote(&vd, 0);
        } else {
            float** buf = vorbis_analysis_buffer(&vd, static_cast<int>(n));
            for (size_t i = 0; i < n; ++i) {
                buf[0][i] = s.lr[(pos + i) * 2];
                buf[1][i] = s.lr[(pos + i) * 2 + 1];
            }
            vorbis_analysis_wrote(&vd, static_cast<int>(n));
            pos += n;
        }
        while (vorbis_analysis_blockout(&vd, &vb) == 1) {
            vorbis_analysis(&vb, nullptr);
            vorbis_bitrate_addblock(&vb);
            ogg_packet op;
            while (vorbis_bitrate_flushpacket(&vd, &op)) {
                ogg_stream_packetin(&os, &op);
                while (ogg_stream_pageout(&os, &og) != 0) {
                    put(og);
                    if (ogg_page_eos(&og)) eos = true;
                }
            }
        }
    }
    ogg_stream_clear(&os);
    vorbis_block_clear(&vb);
    vorbis_dsp_clear(&vd);
    vorbis_comment_clear(&vc);
    vorbis_info_clear(&vi);
    return true;
}

bool g_failed = false;

void Write(const fs::path& path, const std::vector<std::byte>& data) {
    if (!tools::WriteDemoFile(path, data)) {
        std::fprintf(stderr, "ixa-demosound: cannot write %s\n", path.string().c_str());
        g_failed = true;
    }
}

void WriteOgg(const fs::path& path, const Sound& s) {
    std::vector<std::byte> data;
    if (!EncodeOgg(s, &data)) {
        std::fprintf(stderr, "ixa-demosound: cannot encode %s\n", path.string().c_str());
        g_failed = true;
        return;
    }
    Write(path, data);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: ixa-demosound BGM_DIR SE_DIR CV_DIR\n");
        return 2;
    }
    const fs::path bgm = argv[1], se = argv[2], cv = argv[3];
    std::error_code ec;
    fs::create_directories(bgm, ec);
    fs::create_directories(se, ec);
    fs::create_directories(cv, ec);

    // Music: 44.1 kHz stereo, each piece loops whole.
    Sound title = Music({{57, 60, 64, 67}, {53, 57, 60, 64}, {55, 59, 62, 67}, {52, 55, 59, 64}}, 0.42, 0.5);
    Sound day = Music({{60, 64, 67, 72}, {65, 69, 72, 76}, {62, 65, 69, 74}, {67, 71, 74, 79}}, 0.3, 0.5);
    Sound night = Music({{50, 57, 62, 65}, {46, 53, 58, 62}, {48, 55, 60, 64}, {45, 52, 57, 61}}, 0.5, 0.5);
    for (Sound* m : {&title, &day, &night}) Normalise(*m, 0.7);
    WriteOgg(bgm / "bgm01.ogg", title);
    WriteOgg(bgm / "bgm02.ogg", day);
    WriteOgg(bgm / "bgm03.ogg", night);
    // The rest of the music room's eight tracks, heard only there.
    const struct {
        const char* file;
        std::vector<std::vector<int>> chords;
        double beat;
    } roomPieces[] = {
        {"bgm04.ogg", {{62, 66, 69, 74}, {59, 62, 66, 71}, {55, 59, 62, 67}, {57, 61, 64, 69}}, 0.36},
        {"bgm05.ogg", {{53, 57, 60, 65}, {55, 58, 62, 67}, {57, 60, 64, 69}, {52, 55, 60, 64}}, 0.46},
        {"bgm06.ogg", {{64, 67, 71, 76}, {60, 64, 67, 72}, {62, 65, 69, 74}, {59, 62, 67, 71}}, 0.33},
        {"bgm07.ogg", {{48, 55, 60, 64}, {45, 52, 57, 60}, {41, 48, 53, 57}, {43, 50, 55, 59}}, 0.55},
        {"bgm08.ogg", {{60, 64, 67, 71}, {57, 60, 64, 67}, {53, 57, 60, 64}, {55, 59, 62, 65}}, 0.4},
    };
    for (const auto& piece : roomPieces) {
        Sound m = Music(piece.chords, piece.beat, 0.5);
        Normalise(m, 0.7);
        WriteOgg(bgm / piece.file, m);
    }

    // Effects and the environment sound: 22.05 kHz stereo.
    Sound logo = Silence(22050, 2.4);
    Tone(logo, 0.0, 2.4, NoteHz(76), 0.6, -0.2, 1.6);
    Tone(logo, 0.18, 2.2, NoteHz(83), 0.5, 0.2, 1.6);
    Tone(logo, 0.36, 2.0, NoteHz(88), 0.4, 0.0, 1.6);
    Normalise(logo, 0.7);
    WriteOgg(se / "aa_sys00.ogg", logo);

    // The yes/no box: a two-note question as it opens (load, back to the title) and a falling
    // farewell when the game is left.
    Sound ask = Silence(22050, 0.5);
    Tone(ask, 0.0, 0.25, NoteHz(81), 0.5, 0.0, 6);
    Tone(ask, 0.1, 0.4, NoteHz(86), 0.5, 0.0, 5);
    Normalise(ask, 0.6);
    WriteOgg(se / "aa_sys04.ogg", ask);
    Sound load = Silence(22050, 0.5);
    Tone(load, 0.0, 0.5, NoteHz(79), 0.5, 0.0, 5);
    Tone(load, 0.08, 0.4, NoteHz(84), 0.4, 0.0, 5);
    Normalise(load, 0.6);
    WriteOgg(se / "aa_sys07.ogg", load);
    // The save screen: a soft tick when a row is chosen, a rising pair when the save is made.
    Sound pick = Silence(22050, 0.3);
    Tone(pick, 0.0, 0.3, NoteHz(88), 0.5, 0.0, 9);
    Normalise(pick, 0.5);
    WriteOgg(se / "aa_sys05.ogg", pick);
    Sound saved = Silence(22050, 0.7);
    Tone(saved, 0.0, 0.4, NoteHz(84), 0.5, -0.1, 5);
    Tone(saved, 0.12, 0.55, NoteHz(91), 0.5, 0.1, 4);
    Normalise(saved, 0.6);
    WriteOgg(se / "aa_sys06.ogg", saved);
    Sound bye = Silence(22050, 0.9);
    for (int i = 0; i < 3; ++i) Tone(bye, i * 0.15, 0.6, NoteHz(84 - i * 5), 0.5, 0.0, 4);
    Normalise(bye, 0.6);
    WriteOgg(se / "aa_sys03.ogg", bye);

    Sound chime = Silence(22050, 1.6);
    Tone(chime, 0.0, 1.6, NoteHz(84), 0.7, 0.0, 2.5);
    Tone(chime, 0.0, 1.6, NoteHz(91), 0.3, 0.0, 3.5);
    Normalise(chime, 0.6);
    Write(se / "se_chime.wav", EncodeWave(chime));

    Sound knock = Silence(22050, 1.0);
    for (int i = 0; i < 3; ++i) {
        Noise(knock, 0.1 + i * 0.22, 0.15, 0.8, 0.08, 0);
        Tone(knock, 0.1 + i * 0.22, 0.15, 110, 0.6, 0, 30);
    }
    Normalise(knock, 0.7);
    Write(se / "se_knock.wav", EncodeWave(knock));

    Sound shimmer = Silence(22050, 2.0);
    for (int i = 0; i < 10; ++i) Tone(shimmer, i * 0.12, 1.0, NoteHz(88 + (i * 5) % 12), 0.3, (i % 3 - 1) * 0.5, 4);
    Normalise(shimmer, 0.6);
    WriteOgg(se / "se_star.ogg", shimmer);

    Sound wind = Silence(22050, 8.0);
    Noise(wind, 0.0, 8.0, 1.0, 0.02, 4.0);
    Normalise(wind, 0.35);
    WriteOgg(se / "env_wind.ogg", wind);

    // Voices: the same samples on both sides.
    for (const demovoice::VoiceLine& line : demovoice::DemoVoiceLines()) {
        Sound v = Silence(line.rate, 0);
        for (float x : line.mono) v.lr.insert(v.lr.end(), {x, x});
        if (line.ogg) WriteOgg(cv / (line.name + ".ogg"), v);
        else Write(cv / (line.name + ".wav"), EncodeWave(v));
    }
    return g_failed ? 1 : 0;
}
