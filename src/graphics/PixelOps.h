#pragma once
#include <cstdint>
#include <cstring>

// The per-pixel arithmetic of the blending blits (B, G, R, A at byte offsets 0..3).
// No library templates here: these functions are also called from the AVX2 kernels.
namespace pixelops {

// Scalar rule: d + ((s - d) x w >> 8), w in 0..255, arithmetic shift.
inline uint8_t Mix8(int d, int s, int w) { return static_cast<uint8_t>(d + (((s - d) * w) >> 8)); }

// Two-pixel rule: d + ((s - d) x w >> 7), w in 0..127, saturated to 0..255.
inline uint8_t Mix7(int d, int s, int w) {
    const int v = d + (((s - d) * w) >> 7);
    return static_cast<uint8_t>(v < 0 ? 0 : v > 255 ? 255 : v);
}

inline uint8_t AddSat(int d, int s) { return static_cast<uint8_t>(d + s > 255 ? 255 : d + s); }
inline uint8_t SubSat(int d, int s) { return static_cast<uint8_t>(d - s < 0 ? 0 : d - s); }

inline void Alpha(uint8_t* d, const uint8_t* s) {
    const int a = s[3];
    if (a == 0) return;
    if (a == 255) {
        std::memcpy(d, s, 4);
        return;
    }
    for (int k = 0; k < 3; ++k) d[k] = Mix8(d[k], s[k], a);
    d[3] = static_cast<uint8_t>(a);
}

inline void AlphaPair(uint8_t* d, const uint8_t* s) {
    const int w = s[3] >> 1;
    for (int k = 0; k < 4; ++k) d[k] = Mix7(d[k], s[k], w);
}

inline void Fade(uint8_t* d, const uint8_t* s, int level) {
    for (int k = 0; k < 3; ++k) d[k] = Mix8(d[k], s[k], level);
}

inline void FadePair(uint8_t* d, const uint8_t* s, int level) {
    for (int k = 0; k < 4; ++k) d[k] = Mix7(d[k], s[k], level >> 1);
}

inline void AlphaLevel(uint8_t* d, const uint8_t* s, int level) {
    const int a = (s[3] * level) >> 8;
    for (int k = 0; k < 3; ++k) d[k] = Mix8(d[k], s[k], a);
    d[3] = static_cast<uint8_t>(a);
}

inline void AlphaLevelPair(uint8_t* d, const uint8_t* s, int level) {
    const int w = ((s[3] * level) >> 8) >> 1;
    for (int k = 0; k < 4; ++k) d[k] = Mix7(d[k], s[k], w);
}

inline void Add(uint8_t* d, const uint8_t* s) {
    for (int k = 0; k < 3; ++k) d[k] = AddSat(d[k], s[k]);
}
inline void AddPair(uint8_t* d, const uint8_t* s) {
    for (int k = 0; k < 4; ++k) d[k] = AddSat(d[k], s[k]);
}
inline void Sub(uint8_t* d, const uint8_t* s) {
    for (int k = 0; k < 3; ++k) d[k] = SubSat(d[k], s[k]);
}
inline void SubPair(uint8_t* d, const uint8_t* s) {
    for (int k = 0; k < 4; ++k) d[k] = SubSat(d[k], s[k]);
}

inline void AddAlpha(uint8_t* d, const uint8_t* s, const uint8_t* b) {
    const int a = s[3];
    for (int k = 0; k < 3; ++k) d[k] = AddSat(d[k], Mix8(b[k], s[k], a));
    d[3] = static_cast<uint8_t>(a);
}

inline void AddAlphaPair(uint8_t* d, const uint8_t* s, const uint8_t* b) {
    const int w = s[3] >> 1;
    for (int k = 0; k < 4; ++k) d[k] = AddSat(d[k], Mix7(b[k], s[k], w));
}

// The source over the base, replacing the destination.
inline void BlendOver(uint8_t* d, const uint8_t* s, const uint8_t* b) {
    const int a = s[3];
    for (int k = 0; k < 3; ++k) d[k] = Mix8(b[k], s[k], a);
    d[3] = static_cast<uint8_t>(a);
}

inline void BlendOverPair(uint8_t* d, const uint8_t* s, const uint8_t* b) {
    const int w = s[3] >> 1;
    for (int k = 0; k < 4; ++k) d[k] = Mix7(b[k], s[k], w);
}

}  // namespace pixelops
