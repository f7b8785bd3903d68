// All 19 channels streaming Ogg for 60 s of audio on the manual device, against decoding the
// same streams with libvorbisfile alone. Counters: CPU seconds of each (all threads of the
// process), the overhead of mixing and refills over the bare decode, and the share of one
// core in real time (medians over the iterations). Also the opening of one stream, against
// the library's open alone.
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "platform/Services.h"
#include "sound/OggStream.h"
#include "sound/SoundManager.h"
#include "support/ManualAudioDevice.h"
#include "support/FuzzInput.h"
#include "support/ServicesScope.h"
#include "support/SoundFixtures.h"

namespace {

constexpr double kSeconds = 60.0;

double ProcessCpuSeconds() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    auto sec = [](const timeval& t) { return static_cast<double>(t.tv_sec) + t.tv_usec / 1e6; };
    return sec(u.ru_utime) + sec(u.ru_stime);
}

// Music-like content: two tones and a little noise, 61 s so that no channel ends.
std::vector<std::byte> Stream(uint32_t rate, uint16_t channels) {
    auto pcm = testing_support::Tone(rate, channels, static_cast<size_t>(61 * rate), 330, 6000);
    uint32_t seed = 1;
    for (size_t i = 0; i < pcm.samples.size(); ++i) {
        seed = seed * 214013 + 2531011;
        pcm.samples[i] = static_cast<int16_t>(pcm.samples[i] + static_cast<int>((seed >> 16) & 0x3FF) - 512 +
                                              2000 * std::sin(i * 0.0371));
    }
    return testing_support::OggFile(pcm, 0.4f);
}

struct Streams {
    std::vector<std::byte> music = Stream(44100, 2), voice = Stream(44100, 1), effect = Stream(22050, 2);
    const std::vector<std::byte>& For(int ch) const { return ch == 0 ? music : ch == 2 ? voice : effect; }
};
const Streams& TheStreams() {
    static Streams s;
    return s;
}

struct MemSource {
    const std::vector<std::byte>* data;
    size_t pos = 0;
};
size_t MemRead(void* p, size_t size, size_t n, void* src) {
    auto* m = static_cast<MemSource*>(src);
    size_t bytes = std::min(size * n, m->data->size() - m->pos);
    std::memcpy(p, m->data->data() + m->pos, bytes);
    m->pos += bytes;
    return bytes / size;
}
int MemSeek(void* src, ogg_int64_t off, int whence) {
    auto* m = static_cast<MemSource*>(src);
    int64_t base = whence == SEEK_SET ? 0 : whence == SEEK_CUR ? static_cast<int64_t>(m->pos) : static_cast<int64_t>(m->data->size());
    int64_t t = base + off;
    if (t < 0 || t > static_cast<int64_t>(m->data->size())) return -1;
    m->pos = static_cast<size_t>(t);
    return 0;
}
long MemTell(void* src) { return static_cast<long>(static_cast<MemSource*>(src)->pos); }

// The reference: each of the 19 streams decoded for 60 s by libvorbisfile alone.
double DecodeOnly() {
    double start = ProcessCpuSeconds();
    std::vector<char> buf(4096);
    for (int ch = 0; ch < SOUND_CHANNEL_COUNT; ++ch) {
        MemSource src{&TheStreams().For(ch)};
        OggVorbis_File vf;
        ov_open_callbacks(&src, &vf, nullptr, 0, ov_callbacks{MemRead, MemSeek, nullptr, MemTell});
        vorbis_info* vi = ov_info(&vf, -1);
        int64_t want = static_cast<int64_t>(kSeconds * vi->rate) * vi->channels * 2;
        int bs = 0;
        for (int64_t got = 0; got < want;) {
            long r = ov_read(&vf, buf.data(), static_cast<int>(buf.size()), 0, 2, 1, &bs);
            if (r <= 0) break;
            got += r;
        }
        ov_clear(&vf);
    }
    return ProcessCpuSeconds() - start;
}

// The manager: 19 channels playing, mixed in device-sized blocks, refilled by the refill thread.
double MixAll() {
    testing_support::ServicesScope scope;
    testing_support::ManualAudioDevice device;
    testing_support::RecordingSoundEvents events;
    platform::Services s = platform::GetServices();
    s.audio = &device;
    platform::SetServices(s);
    for (int ch = 0; ch < SOUND_CHANNEL_COUNT; ++ch)
        scope.files.AddFile("s" + std::to_string(ch) + ".ogg", TheStreams().For(ch));
    g_SoundManager.Init(&events);
    device.SetBlockFrames(1024);
    device.SetSettle([] { g_SoundManager.WaitRefillsIdle(); });
    double start = ProcessCpuSeconds();
    for (int ch = 0; ch < SOUND_CHANNEL_COUNT; ++ch) g_SoundManager.Play("s" + std::to_string(ch) + ".ogg", ch);
    device.Render(static_cast<uint64_t>(kSeconds * 44100));
    double cpu = ProcessCpuSeconds() - start;
    g_SoundManager.Release();
    return cpu;
}

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    const size_t h = v.size() / 2;
    return v.size() % 2 ? v[h] : (v[h - 1] + v[h]) / 2;
}

// Each iteration decodes, then mixes, so the two figures of one iteration see the same load;
// the counters are the medians over the iterations.
void BM_Mix19OggChannels60s(benchmark::State& state) {
    TheStreams();
    std::vector<double> decode, mix, overhead;
    for (auto _ : state) {
        decode.push_back(DecodeOnly());
        mix.push_back(MixAll());
        overhead.push_back(100.0 * (mix.back() - decode.back()) / decode.back());
    }
    state.counters["decode_cpu_s"] = Median(decode);
    state.counters["mix_cpu_s"] = Median(mix);
    state.counters["overhead_pct"] = Median(overhead);
    state.counters["core_pct_realtime"] = 100.0 * Median(mix) / kSeconds;
}
BENCHMARK(BM_Mix19OggChannels60s)->Unit(benchmark::kMillisecond)->Iterations(5)->MeasureProcessCPUTime();

// Opening the 61 s music stream (about a megabyte): ours, the scan that finds the stream's
// pages and the library's open through them, against libvorbisfile's open alone.
void BM_OggOpenMusic61s(benchmark::State& state) {
    testing_support::ServicesScope scope;
    const auto& music = TheStreams().music;
    for (auto _ : state) {
        COggStream s;
        benchmark::DoNotOptimize(
            s.Open(testing_support::ReaderOver(reinterpret_cast<const uint8_t*>(music.data()), music.size()), {44100, 2, 16}));
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * music.size()));
}
BENCHMARK(BM_OggOpenMusic61s)->Unit(benchmark::kMicrosecond);

void BM_OggOpenMusic61sLibraryAlone(benchmark::State& state) {
    for (auto _ : state) {
        MemSource src{&TheStreams().music};
        OggVorbis_File vf;
        benchmark::DoNotOptimize(ov_open_callbacks(&src, &vf, nullptr, 0, ov_callbacks{MemRead, MemSeek, nullptr, MemTell}));
        ov_clear(&vf);
    }
}
BENCHMARK(BM_OggOpenMusic61sLibraryAlone)->Unit(benchmark::kMicrosecond);

// The mixer alone: 19 buffers summed for one second of output, without decoding (the time per
// iteration in ms, divided by 10, is the share of one core in per cent).
void BM_MixerOnly1s(benchmark::State& state) {
    testing_support::ServicesScope scope;
    testing_support::ManualAudioDevice device;
    testing_support::RecordingSoundEvents events;
    platform::Services s = platform::GetServices();
    s.audio = &device;
    platform::SetServices(s);
    g_SoundManager.Init(&events);
    for (int ch = 0; ch < SOUND_CHANNEL_COUNT; ++ch) {
        auto& c = g_SoundManager.Channel(ch);
        c.buffer->Fill(0, c.bufferBytes, 0x11);
        c.buffer->Play();
    }
    std::vector<int16_t> out(2 * 44100);
    for (auto _ : state) g_SoundManager.Mixer().Render(out);
    for (int ch = 0; ch < SOUND_CHANNEL_COUNT; ++ch) g_SoundManager.Channel(ch).buffer->Stop();
    g_SoundManager.Release();
}
BENCHMARK(BM_MixerOnly1s)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
