// Seeds of the sound sources: WAVE files of every sample width and of one to eight channels,
// the start of a demo sound, the demo's short Ogg Vorbis sounds, and the inputs that once failed.
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <string>

#include "FuzzSeeds.h"
#include "MovieWriter.h"

namespace {

void Put16(std::vector<std::byte>& out, uint32_t v) {
    for (int i = 0; i < 2; ++i) out.push_back(static_cast<std::byte>(v >> (8 * i) & 0xFF));
}
void Put32(std::vector<std::byte>& out, uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::byte>(v >> (8 * i) & 0xFF));
}
void Tag(std::vector<std::byte>& out, const char (&tag)[5]) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::byte>(tag[i]));
}

// A WAVE file of integer PCM (format tag 1, or the extensible layout naming PCM) with frames
// of a ramp.
std::vector<std::byte> Wave(uint16_t channels, uint32_t rate, uint16_t bits, uint32_t frames, bool extensible = false) {
    const uint16_t blockAlign = static_cast<uint16_t>(channels * bits / 8);
    const uint32_t dataSize = frames * blockAlign;
    const uint32_t fmtSize = extensible ? 40 : 16;
    std::vector<std::byte> out;
    Tag(out, "RIFF");
    Put32(out, 4 + 8 + fmtSize + 8 + dataSize);
    Tag(out, "WAVE");
    Tag(out, "fmt ");
    Put32(out, fmtSize);
    Put16(out, extensible ? 0xFFFE : 1);
    Put16(out, channels);
    Put32(out, rate);
    Put32(out, rate * blockAlign);
    Put16(out, blockAlign);
    Put16(out, bits);
    if (extensible) {
        Put16(out, 22);
        Put16(out, bits);
        Put32(out, 0);
        Put16(out, 1);  // the sub-format's first word: PCM
        for (int i = 0; i < 14; ++i) out.push_back(std::byte{0});
    }
    Tag(out, "data");
    Put32(out, dataSize);
    for (uint32_t i = 0; i < dataSize; ++i) out.push_back(static_cast<std::byte>(i * 37 & 0xFF));
    return out;
}

}  // namespace

FUZZ_SEEDS(wave) {
    seeds.Seed("8-bit-mono", Wave(1, 22050, 8, 300));
    seeds.Seed("16-bit-stereo", Wave(2, 44100, 16, 300));
    seeds.Seed("16-bit-mono-11025", Wave(1, 11025, 16, 300));
    seeds.Seed("24-bit-stereo", Wave(2, 48000, 24, 200));
    seeds.Seed("32-bit-mono", Wave(1, 22050, 32, 200));
    seeds.Seed("extensible-surround", Wave(6, 48000, 16, 100, true));
    auto knock = demo.Read(demo.work / "se" / "se_knock.wav");
    knock.resize(std::min<size_t>(knock.size(), 4096));  // the header and the first frames
    seeds.Seed("demo-knock-start", knock);
    // A 44-byte header asking for 65,535 channels and no data: buffers were sized from it.
    auto many = Wave(1, 22050, 8, 0);
    many[22] = std::byte{0xFF};
    many[23] = std::byte{0xFF};
    many[32] = std::byte{0xFF};
    many[33] = std::byte{0xFF};
    seeds.Regression("65535-channels", many);
}

FUZZ_SEEDS(ogg) {
    for (const char* name : {"aa_sys00.ogg", "se_star.ogg"}) seeds.Seed(name, demo.Read(demo.work / "se" / name));
    // crash-*: a sample seek handed libogg a page's header with another page's lengths (a
    // negative size reached memmove at the next page); leak-*: opens that failed on a second
    // stream begun inside the first and leaked in libvorbisfile.
    FoundRegressions(demo, "ogg", seeds);
}

FUZZ_SEEDS(cog) {
    for (const char* name : {"mwd0001.cog", "mwd0002.cog", "mwd0003.cog"}) seeds.Seed(name, demo.Read(demo.work / "cv" / name));
    // The end marker first, right after the head.
    std::vector<std::byte> first(20, std::byte{0});
    first.resize(28, std::byte{0xFF});
    seeds.Seed("marker-first", first);
    // Windows without an end marker, the last one cut short: the scan stops at the data's end.
    auto cut = demo.Read(demo.work / "cv" / "mwd0001.cog");
    cut.resize(cut.size() > 11 ? cut.size() - 11 : 0);
    seeds.Seed("no-marker-cut", cut);
}

// The movie back end: the demo's movie and AVI clip (both with sound), cut short too.
FUZZ_SEEDS(movie) {
    for (const char* name : {"movie/meteor.mpg", "ending.avi"}) {
        std::vector<std::byte> bytes = demo.Read(demo.game / name);
        seeds.Seed(name[0] == 'm' ? "meteor.mpg" : "ending.avi", bytes);
        bytes.resize(bytes.size() / 3);
        seeds.Seed(name[0] == 'm' ? "meteor-cut.mpg" : "ending-cut.avi", bytes);
    }
    // The demo's movie declaring pictures of 4095 x 4095 in every sequence header: its frames
    // took hundreds of megabytes.
    std::vector<std::byte> huge = demo.Read(demo.game / "movie/meteor.mpg");
    for (size_t i = 0; i + 7 <= huge.size(); ++i)
        if (huge[i] == std::byte{0} && huge[i + 1] == std::byte{0} && huge[i + 2] == std::byte{1} && huge[i + 3] == std::byte{0xB3}) {
            huge[i + 4] = std::byte{0xFF};  // width 0xFFF, height 0xFFF
            huge[i + 5] = std::byte{0xFF};
            huge[i + 6] = std::byte{0xFF};
        }
    seeds.Regression("picture-of-4095x4095.mpg", huge);
    // An H.264 picture of 4096 x 4096 in a program stream, whose streams show only as they are
    // read: the library's probing decoder took 260 MB for it.
    const auto h264 = std::filesystem::temp_directory_path() / ("ixa-fuzzseeds-" + std::to_string(::getpid()) + ".mpg");
    std::string error;
    if (tools::WriteMovie(h264.string(), {.frames = 2, .width = 4096, .height = 4096, .h264 = true}, error)) {
        seeds.Regression("h264-picture-of-4096x4096.mpg", demo.Read(h264));
        std::filesystem::remove(h264);
    }
    // sound-of-a-crafted-rate.avi: its resampler's filter took 51 MB.
    FoundRegressions(demo, "movie", seeds);
}
