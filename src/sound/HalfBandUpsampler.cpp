#include "sound/HalfBandUpsampler.h"

#include <algorithm>
#include <cmath>

namespace {

// The zeroth-order modified Bessel function of the first kind, by its series.
double BesselI0(double x) {
    double sum = 1.0, term = 1.0;
    for (int k = 1; k < 50; ++k) {
        term *= (x / (2.0 * k)) * (x / (2.0 * k));
        sum += term;
        if (term < 1e-12 * sum) break;
    }
    return sum;
}

std::array<float, CHalfBandUpsampler::kTaps> MakeTaps() {
    // A half-band filter of 4 * kTaps - 1 taps at the doubled rate: h(n) = sinc(n / 2) / 2
    // under a Kaiser window; the odd taps, doubled (the gain of the inserted zeros), interpolate.
    constexpr int kTaps = CHalfBandUpsampler::kTaps;
    constexpr double kBeta = 9.0;  // about 90 dB of stop band
    constexpr double kPi = 3.14159265358979323846;
    const double half = 2.0 * kTaps;  // the window's half length at the doubled rate
    std::array<float, kTaps> taps{};
    double sum = 0;
    for (int k = 0; k < kTaps; ++k) {
        const double n = 2.0 * k + 1.0;
        const double sinc = std::sin(kPi * n / 2.0) / (kPi * n / 2.0);
        const double r = n / half;
        const double w = BesselI0(kBeta * std::sqrt(std::max(0.0, 1.0 - r * r))) / BesselI0(kBeta);
        taps[static_cast<size_t>(k)] = static_cast<float>(sinc * w);
        sum += 2.0 * sinc * w;
    }
    // A constant passes unchanged: the pairs' taps sum to one.
    for (float& t : taps) t = static_cast<float>(t / sum);
    return taps;
}

}  // namespace

const std::array<float, CHalfBandUpsampler::kTaps>& CHalfBandUpsampler::Taps() {
    static const std::array<float, kTaps> taps = MakeTaps();
    return taps;
}

void CHalfBandUpsampler::Reset(int channels) {
    m_channels = channels == 1 ? 1 : 2;
    m_pushed = 0;
    m_head = 0;
    m_frames.fill(0);
}

void CHalfBandUpsampler::Push(const int16_t* frame) {
    for (int c = 0; c < m_channels; ++c) {
        m_frames[static_cast<size_t>(m_head * m_channels + c)] = frame[c];
        m_frames[static_cast<size_t>((m_head + kWindow) * m_channels + c)] = frame[c];
    }
    m_head = (m_head + 1) % kWindow;
    ++m_pushed;
}

void CHalfBandUpsampler::Advance(const int16_t* frames, uint32_t advance) {
    const size_t n = static_cast<size_t>(kWindow * m_channels);
    std::copy_n(frames, n, m_frames.begin());
    std::copy_n(frames, n, m_frames.begin() + static_cast<std::ptrdiff_t>(n));
    m_head = 0;
    m_pushed += advance;
}

// The window from its oldest frame on, read contiguously: oldest = centre - (kTaps - 1),
// so the centre is at kTaps - 1 and the next frame at kTaps.
void CHalfBandUpsampler::Even(int32_t* out) const {
    const int16_t* w = &m_frames[static_cast<size_t>(m_head * m_channels)];
    for (int c = 0; c < m_channels; ++c) out[c] = w[(kTaps - 1) * m_channels + c];
}

void CHalfBandUpsampler::Odd(int32_t* out) const {
    const int16_t* w = &m_frames[static_cast<size_t>(m_head * m_channels)];
    const std::array<float, kTaps>& taps = Taps();
    for (int c = 0; c < m_channels; ++c) {
        float acc = 0.0f;
        for (int k = 0; k < kTaps; ++k)
            acc += taps[static_cast<size_t>(k)] *
                   static_cast<float>(w[(kTaps - 1 - k) * m_channels + c] + w[(kTaps + k) * m_channels + c]);
        const long v = std::lround(acc);
        out[c] = static_cast<int32_t>(v < -32768 ? -32768 : v > 32767 ? 32767 : v);
    }
}
