// A 22,050 Hz sound on the 44,100 Hz device: the half-band filter keeps the tone and takes
// out its mirror image (at 22,050 Hz minus the tone), which linear interpolation leaves about
// 30 dB down.
#include <cmath>
#include <cstdio>

#include "SoundTestFixture.h"
#include "sound/HalfBandUpsampler.h"
#include "sound/MixKernels.h"
#include "sound/SoundVolume.h"

using namespace sound_test;

namespace {

// The amplitude of one frequency in a block of samples (Goertzel, over a Hann window).
double Amplitude(const std::vector<int16_t>& v, double hz, double rate) {
    const double kPi = 3.14159265358979323846;
    const double w = 2.0 * kPi * hz / rate;
    double s1 = 0, s2 = 0, windowSum = 0;
    for (size_t i = 0; i < v.size(); ++i) {
        const double hann = 0.5 - 0.5 * std::cos(2.0 * kPi * static_cast<double>(i) / static_cast<double>(v.size() - 1));
        windowSum += hann;
        const double s = v[i] * hann + 2.0 * std::cos(w) * s1 - s2;
        s2 = s1;
        s1 = s;
    }
    const double power = s1 * s1 + s2 * s2 - 2.0 * std::cos(w) * s1 * s2;
    return 2.0 * std::sqrt(std::max(0.0, power)) / windowSum;
}

double Db(double ratio) { return 20.0 * std::log10(std::max(ratio, 1e-12)); }

class ResamplingTest : public SoundTest {};

TEST_F(ResamplingTest, TonesPassAndTheirImagesAreTakenOut) {
    struct Case {
        double hz;
        double minRejectionDb;
    } cases[] = {{1000, 90}, {5000, 90}, {8000, 90}, {9500, 80}};
    int slot = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.hz);
        const int channel = 4 + slot++;
        const std::string name = "se\\t" + std::to_string(slot) + ".wav";
        Add(name, testing_support::WaveFile(testing_support::Tone(22050, 2, 22050, c.hz, 8000)));
        const uint64_t from = device.FramesRendered();
        ASSERT_EQ(g_SoundManager.Play(name, channel), 1);
        device.Render(kSecond);
        // The middle of the second, away from the tone's start and end.
        const auto out = Left(from + kSecond / 4, from + 3 * kSecond / 4);
        const double tone = Amplitude(out, c.hz, 44100);
        const double image = Amplitude(out, 22050 - c.hz, 44100);
        const double rejection = Db(tone / image);
        std::printf("%5.0f Hz: tone %.1f (of 8000), image %.3f, rejection %.1f dB\n", c.hz, tone, image, rejection);
        EXPECT_NEAR(tone, 8000, 8000 * 0.012) << "the tone passes at its level (0.1 dB)";
        EXPECT_GE(rejection, c.minRejectionDb);
        g_SoundManager.Stop(channel);
    }
}

TEST(HalfBandUpsampler, InputFramesPassUnchangedAndAConstantStaysConstant) {
    CHalfBandUpsampler up;
    up.Reset(1);
    const int16_t steady = 12345;
    int32_t even = 0, odd = 0;
    for (int i = 0; i < 3 * CHalfBandUpsampler::kTaps; ++i) up.Push(&steady);
    up.Even(&even);
    up.Odd(&odd);
    EXPECT_EQ(even, steady);
    EXPECT_EQ(odd, steady);
    // A lone impulse: the even output is the impulse itself, the odd ones its filtered halves.
    up.Reset(2);
    const int16_t zero[2] = {0, 0}, pulse[2] = {16384, -16384};
    up.Push(pulse);
    int32_t v[2];
    up.Even(v);
    EXPECT_EQ(v[0], 0);  // the pulse is still kTaps ahead of the centre
    for (int i = 0; i < CHalfBandUpsampler::kTaps; ++i) up.Push(zero);
    up.Even(v);
    EXPECT_EQ(v[0], 16384);
    EXPECT_EQ(v[1], -16384);
}

// Noise over the whole 16-bit range, with runs at both ends that drive the filter past them.
std::vector<int16_t> Noise(size_t count, uint32_t seed) {
    std::vector<int16_t> v(count);
    for (size_t i = 0; i < count; ++i) {
        seed = seed * 1103515245u + 12345u;
        const size_t phase = (i / 64) % 8;
        v[i] = phase == 3 ? 32767 : phase == 6 ? -32768 : static_cast<int16_t>(seed >> 16);
    }
    return v;
}

std::vector<const MixKernels*> Tables() {
    std::vector<const MixKernels*> tables{&GetMixKernelsPortable(), &GetMixKernelsSse2()};
    if (GetMixKernelsAvx2()) tables.push_back(GetMixKernelsAvx2());
    return tables;
}

// Every table against the filter stepped a frame at a time, and against each other, over run
// lengths that do and do not fill their vectors.
TEST(MixKernels, EveryTableGivesTheFilterSamplesAndTheGainLaw) {
    constexpr uint32_t kTaps = CHalfBandUpsampler::kTaps, kWindow = CHalfBandUpsampler::kWindow;
    const float* taps = CHalfBandUpsampler::Taps().data();
    for (uint32_t count : {1u, 5u, 8u, 31u, 32u, 33u, 100u, 257u}) {
        SCOPED_TRACE(count);
        const std::vector<int16_t> stereo = Noise(2 * (count + kWindow), count);
        const std::vector<int16_t> mono = Noise(count + kWindow, count + 7);
        // The reference: the upsampler fed one frame at a time.
        std::vector<int32_t> expected;
        CHalfBandUpsampler up;
        up.Reset(1);
        for (uint32_t i = 0; i < kWindow; ++i) up.Push(&mono[i]);
        for (uint32_t j = 0; j < count; ++j) {
            int32_t even, odd;
            up.Even(&even);
            up.Odd(&odd);
            expected.push_back(even);
            expected.push_back(odd);
            if (j + kWindow < mono.size()) up.Push(&mono[j + kWindow]);
        }
        for (const MixKernels* k : Tables()) {
            SCOPED_TRACE(k->name);
            const uint32_t frames = count + kWindow - 1;
            std::vector<float> left(frames + kMixPad + 2 * kTaps), right(left.size());
            EXPECT_TRUE(k->planes(left.data(), right.data(), stereo.data(), frames, 2));
            for (uint32_t i = 0; i < frames; ++i) {
                ASSERT_EQ(left[i], stereo[2 * i]) << i;
                ASSERT_EQ(right[i], stereo[2 * i + 1]) << i;
            }
            // Silence is told apart from one sample of sound, wherever it is.
            std::vector<int16_t> quiet(2 * frames, 0);
            EXPECT_FALSE(k->planes(left.data(), right.data(), quiet.data(), frames, 2));
            EXPECT_FALSE(k->planes(left.data(), nullptr, quiet.data(), frames, 1));
            for (uint32_t at : {0u, frames - 1, 2 * frames - 1}) {
                quiet[at] = -1;
                EXPECT_TRUE(k->planes(left.data(), right.data(), quiet.data(), frames, 2)) << at;
                if (at < frames) {
                    EXPECT_TRUE(k->planes(left.data(), nullptr, quiet.data(), frames, 1)) << at;
                }
                quiet[at] = 0;
            }
            EXPECT_TRUE(k->planes(left.data(), nullptr, mono.data(), frames, 1));
            for (uint32_t i = 0; i < frames; ++i) ASSERT_EQ(left[i], mono[i]) << i;
            std::vector<int32_t> out(2 * (count + kMixPad));
            k->halfBand(out.data(), left.data(), count, taps);
            for (uint32_t i = 0; i < 2 * count; ++i) ASSERT_EQ(out[i], expected[i]) << i;

            for (int32_t gain : {0, 1, 19528, 32767, 32768}) {
                std::vector<int32_t> acc(2 * count, 1000), want(acc);
                GetMixKernelsPortable().addGained(want.data(), expected.data(), expected.data() + count, count, gain);
                k->addGained(acc.data(), expected.data(), expected.data() + count, count, gain);
                ASSERT_EQ(acc, want) << gain;
                EXPECT_EQ(want[0], 1000 + ((expected[0] * gain + 16384) >> 15));
            }
        }
    }
}

// A half-rate effect mixed in device blocks that split the runs at odd frames, at a level
// below full: every output sample is the filter's, stepped a frame at a time over the file,
// with the gain, across both refills of the ring.
TEST_F(ResamplingTest, MixedRunsGiveTheSamplesOfTheFilterSteppedFrameByFrame) {
    testing_support::Pcm pcm;
    pcm.rate = 22050;
    pcm.channels = 2;
    pcm.samples = Noise(2 * 3 * 22050, 99);
    for (int16_t& v : pcm.samples) v = static_cast<int16_t>(v / 2);
    Add("se\noise.wav", testing_support::WaveFile(pcm));
    g_nSeVolume = 30;
    const int32_t gain = GainFromLevel(ToDirectSoundVolume(30));
    device.SetBlockFrames(441);
    ASSERT_EQ(g_SoundManager.Play("se\noise.wav", 9), 1);
    device.Render(5 * kSecond / 2);
    const auto& out = device.Output();
    ASSERT_EQ(out.size(), 2 * 5 * kSecond / 2);

    CHalfBandUpsampler up;
    up.Reset(2);
    const int16_t* frames = pcm.samples.data();
    for (int i = 0; i <= CHalfBandUpsampler::kTaps; ++i) up.Push(frames + 2 * i);
    for (uint64_t k = 0; k < 5 * kSecond / 2; ++k) {
        if (k > 0 && k % 2 == 0) up.Push(frames + 2 * (k / 2 + CHalfBandUpsampler::kTaps));
        int32_t v[2];
        if (k % 2) up.Odd(v);
        else up.Even(v);
        for (int c = 0; c < 2; ++c)
            ASSERT_EQ(out[2 * k + c], (v[c] * gain + 16384) >> 15) << "frame " << k << " channel " << c;
    }
    g_SoundManager.Stop(9);
}

}  // namespace

