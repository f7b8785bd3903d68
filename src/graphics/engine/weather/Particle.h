#pragma once
#include <array>
#include <cstdint>
#include <vector>

#include "graphics/CBuffer.h"

// The weather layer: 64 falling particles (snow, rain or petals) drawn over the scene at one
// level. The first 16 are big: they use the big picture of their kind and fall faster.
struct ParticleRecord {
    int32_t x = 0;
    int32_t y = 0;
    int32_t homeX = 0;
    int32_t homeY = 0;
    int32_t width = 0;   // of one frame of its picture
    int32_t height = 0;
    int32_t big = 0;     // 1 for the first 16
    int32_t swayPhase = 0;    // 0..15
    int32_t frame = 0;        // 0..frame count - 1
    int32_t swayCounter = 0;  // 0..64
};

inline constexpr int kParticleCount = 64;
inline constexpr int kBigParticleCount = 16;
inline constexpr int kParticleKinds = 3;  // 0 snow, 1 rain, 2 petals

// One picture of ParticleKindTable: the resource and the size of one frame.
struct ParticleKindImage {
    const char* resource;
    int32_t width;
    int32_t height;
    int32_t frames;
};
// [kind][0 small, 1 big]
extern const ParticleKindImage g_ParticleKindTable[kParticleKinds][2];

// Output k (from 0) of the generator s := s x 214013 + 2531011, (s >> 16) & 0x7FFF, from s = 0.
extern const std::array<int32_t, kParticleCount> g_anParticleStart;

class CParticle {
public:
    int32_t m_nState = 0;  // 0 off, 1 on, 2 fading out
    int32_t m_nAlpha = 0;  // 0..255, the level of every particle
    int32_t m_nKind = 3;   // 0 snow, 1 rain, 2 petals; anything else has no picture
    std::vector<ParticleRecord> m_Particles;
    std::array<CBuffer, kParticleKinds> m_pcPix;     // the small pictures by kind
    std::array<CBuffer, kParticleKinds> m_pcPixBig;  // the big pictures by kind
    const int32_t* m_pbEffectsOff = nullptr;

    // Keeps the effects-off setting, loads the pictures and lays the particles out; 1.
    int Init(const int32_t* effectsOff);
    // Decodes the six "IMG" resources; 0 after a failed allocation (with its message). A
    // picture that is missing, undecodable or not a whole number of frames high stays empty,
    // and its particles draw nothing.
    int LoadImages();
    // The 64 particles at their start points.
    void Layout();
    // Every particle takes the size of one frame of the current kind's picture.
    void ApplyKind();
    // While the layer is on: every particle back home, frames 0, 1, 2, ... in each size.
    void Reset();
    // On at full level with kind 0, 1 or 2, every particle set up again (ApplyKind, Reset).
    void Start(int kind);
    // One frame of the layer onto a 32-bit 1280x720 view; step 1 moves and fades it.
    void Frame(CBuffer& view, int step);
    void FreeList() { m_Particles.clear(); }
    void ReleaseImages();

    // The picture a particle draws from (the current kind, its size), or null.
    const CBuffer* ImageOf(const ParticleRecord& p) const;
    int FramesOf(const ParticleRecord& p) const;

private:
    bool EffectsOff() const { return m_pbEffectsOff != nullptr && *m_pbEffectsOff != 0; }
    void DrawOne(ParticleRecord& p, CBuffer& view, int step, int alpha);
    bool MoveFlake(ParticleRecord& p);
    bool MoveRain(ParticleRecord& p);
    void DrawParticle(const ParticleRecord& p, CBuffer& view, int alpha) const;
};
