#pragma once
#include <array>
#include <cstddef>
#include <cstdint>

// Doubles the rate of 16-bit frames (one or two channels) with a half-band low-pass FIR, a
// Kaiser-windowed sinc: every even output frame is an input frame unchanged, every odd one is
// interpolated from kTaps input frames on either side. The images of the input's spectrum
// above its Nyquist frequency, which linear interpolation leaves about 30 dB down, are taken
// out (see the sound tests for the measured rejection).
//
// The filter keeps its own window of input frames (from kTaps - 1 before the centre frame to
// kTaps after it): callers feed frames ahead of the centre only, so a ring whose older half is
// being refilled is never read behind the play position.
class CHalfBandUpsampler {
public:
    static constexpr int kTaps = 24;
    static constexpr int kWindow = 2 * kTaps;

    // The interpolating taps c[k] for the input pairs (centre - k, centre + 1 + k).
    static const std::array<float, kTaps>& Taps();

    // Empties the window (silence before the first frame) for `channels` (1 or 2).
    void Reset(int channels);
    // Appends the next input frame (the one kTaps after the new centre); the centre moves on.
    void Push(const int16_t* frame);
    // Number of frames pushed since Reset.
    uint32_t Pushed() const { return m_pushed; }
    int Channels() const { return m_channels; }
    // The window's kWindow frames, oldest first: the centre is frame kTaps - 1.
    const int16_t* Window() const { return &m_frames[static_cast<size_t>(m_head * m_channels)]; }
    // Moves the centre on by `advance` frames at once: frames holds the new window's kWindow
    // frames, oldest first (the same as pushing its last `advance` frames one by one).
    void Advance(const int16_t* frames, uint32_t advance);
    // The output frame at the centre (even) or halfway to the next frame (odd); one value per
    // channel, at full scale.
    void Even(int32_t* out) const;
    void Odd(int32_t* out) const;

private:
    int m_channels = 2;
    uint32_t m_pushed = 0;
    int m_head = 0;  // where the next frame goes; the window is kept twice, so it reads contiguously
    std::array<int16_t, 2 * kWindow * 2> m_frames{};
};
