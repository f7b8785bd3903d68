// The demo game's synthesised voices: a voice-like buzz shaped by two vowel formants, syllable
// by syllable, with the pauses of a spoken line.
#include "DemoVoice.h"

#include <algorithm>
#include <cmath>

namespace demovoice {

namespace {

const double kPi = std::acos(-1.0);

// Formant pairs (Hz) of five vowels.
constexpr double kVowels[5][2] = {{800, 1200}, {300, 2300}, {350, 1300}, {450, 1900}, {500, 850}};

// One syllable: a glottal buzz at pitch hz whose harmonics are weighted by the vowel's formants,
// under a soft attack and release.
void Syllable(std::vector<float>& out, int rate, double seconds, double hz, int vowel, double gain) {
    const size_t n = static_cast<size_t>(seconds * rate);
    const double f1 = kVowels[vowel][0], f2 = kVowels[vowel][1];
    for (size_t i = 0; i < n; ++i) {
        const double t = static_cast<double>(i) / rate;
        const double env = std::min({1.0, t / 0.03, (seconds - t) / 0.05});
        const double pitch = hz * (1.0 + 0.04 * std::sin(2 * kPi * 5 * t));
        double v = 0;
        for (int k = 1; k * pitch < 3500; ++k) {
            const double f = k * pitch;
            const double w = std::exp(-std::pow((f - f1) / 160, 2)) + 0.6 * std::exp(-std::pow((f - f2) / 220, 2)) + 0.05;
            v += w * std::sin(2 * kPi * f * t) / k;
        }
        out.push_back(static_cast<float>(v * env * gain));
    }
}

void Pause(std::vector<float>& out, int rate, double seconds) {
    out.insert(out.end(), static_cast<size_t>(seconds * rate), 0.0f);
}

// A line: words of syllable counts, with a phrase break where a count is 0.
VoiceLine Line(const std::string& name, bool ogg, double pitch, const std::vector<int>& words, unsigned seed) {
    VoiceLine line{name, ogg, 22050, {}};
    Pause(line.mono, line.rate, 0.15);
    unsigned s = seed;
    auto next = [&] {
        s = s * 1103515245u + 12345u;
        return (s >> 16) & 0x7FFF;
    };
    for (int syllables : words) {
        if (syllables == 0) {
            Pause(line.mono, line.rate, 0.35);
            continue;
        }
        for (int k = 0; k < syllables; ++k) {
            const double length = 0.11 + (next() % 60) / 1000.0;
            const double hz = pitch * (1.0 + (static_cast<int>(next() % 21) - 10) / 100.0) * (k + 1 == syllables ? 0.93 : 1.0);
            Syllable(line.mono, line.rate, length, hz, static_cast<int>(next() % 5), 0.5);
            Pause(line.mono, line.rate, 0.015);
        }
        Pause(line.mono, line.rate, 0.09);
    }
    Pause(line.mono, line.rate, 0.2);
    float peak = 0;
    for (float v : line.mono) peak = std::max(peak, std::fabs(v));
    if (peak > 0)
        for (float& v : line.mono) v = v / peak * 0.7f;
    return line;
}

}  // namespace

std::vector<VoiceLine> DemoVoiceLines() {
    return {
        Line("mwd0001", true, 260, {3, 2, 0, 4, 3}, 11),
        Line("mwd0002", true, 250, {2, 4, 0, 3, 2, 0, 3}, 23),
        Line("mwd0003", false, 270, {4, 0, 2, 3}, 37),
    };
}

}  // namespace demovoice
