// A 22,050 Hz sound on the 44,100 Hz device: the half-band filter keeps the tone and takes
// out its mirror image (at 22,050 Hz minus the tone), which linear interpolation leaves about
// 30 dB down.
#include <cmath>
#include <cstdio>

#include "SoundTestFixture.h"
#include "sound/HalfBandUpsampler.h"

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

}  // namespace
