/*
 * Moves and draws a fixed set of falling weather particles. Init loads the pictures and gives each
 * particle a home point; Start then picks a kind, takes the frame sizes from its pictures and
 * sends the particles home. Frame fades the shared level, moves each particle and blends its
 * current animation frame onto the view. A particle that has fallen past the bottom goes back to
 * its home point, so the same records serve for as long as the layer is on.
 */
#include "graphics/engine/weather/Particle.h"

#include "central/Central.h"
#include "graphics/AbmDecode.h"
#include "graphics/AbmFormat.h"
#include "graphics/MmxFlag.h"
#include "graphics/ProgramResource.h"
#include "graphics/WavePasses.h"
#include "platform/TextCodec.h"

const ParticleKindImage g_ParticleKindTable[kParticleKinds][2] = {
    {{"SNOW01", 16, 16, 1}, {"SNOW02", 24, 24, 1}},
    {{"RAIN01", 16, 64, 1}, {"RAIN02", 24, 128, 1}},
    {{"HANA01", 16, 16, 16}, {"HANA02", 24, 24, 16}},
};

namespace {

// Unsigned arithmetic wraps, and the generator relies on it. From s = 0 the first step gives
// 2531011, and 2531011 >> 16 = 38, so entry 0 is 38; entry 1 is 7719.
constexpr std::array<int32_t, kParticleCount> MakeStartTable() {
    std::array<int32_t, kParticleCount> r{};
    uint32_t s = 0;
    for (auto& v : r) {
        s = s * 214013u + 2531011u;
        v = static_cast<int32_t>((s >> 16) & 0x7FFF);
    }
    return r;
}

constexpr int kScreenW = 1280;
constexpr int kScreenH = 720;
constexpr int kSwayEntries = 65;  // the sway counter runs 0..64
constexpr int kSwayPhases = 16;

// The sway of a flake: one period of 32 + 32 sin, the same values as the screen wave's table.
const int32_t* const kSway = g_anWaveTable;

// Decodes one picture of the table into a heap surface; the frames lie one below the other, so
// the picture must be a whole number of frames high. false (surface empty) for a missing or
// unusable picture; a failed allocation is reported through *allocFailed.
bool LoadKindImage(const ParticleKindImage& entry, CBuffer& out, bool* allocFailed) {
    out.Release();
    const auto file = FindProgramResource(entry.resource, kResourceTypeImage);
    const auto header = ReadAbmHeader(file);
    if (!header || !AbmSizeOk(header->width, header->rows())) return false;
    const auto rows = static_cast<int32_t>(header->rows());
    // ApplyKind divides the height by the frame count, so a remainder would leave rows that belong
    // to no frame. With 16 frames, 384 rows give 24 a frame, while 380 rows are refused.
    if (rows % entry.frames != 0) return false;
    if (out.Create(CBuffer::kKindHeap, header->width, rows, GetProcessMmxFlag()) != CBuffer::kOk) {
        *allocFailed = true;
        return false;
    }
    if (DecodeAbm(file, out) != 1) {
        out.Release();
        return false;
    }
    return true;
}

}  // namespace

const std::array<int32_t, kParticleCount> g_anParticleStart = MakeStartTable();

int CParticle::Init(const int32_t* effectsOff) {
    m_pbEffectsOff = effectsOff;
    FreeList();
    LoadImages();
    Layout();
    return 1;
}

int CParticle::LoadImages() {
    ReleaseImages();
    for (int kind = 0; kind < kParticleKinds; ++kind) {
        bool failed = false;
        LoadKindImage(g_ParticleKindTable[kind][0], m_pcPix[kind], &failed);
        if (failed) {
            ShowEngineError(platform::Utf8ToCp932("m_pcPix の作成に失敗しました。"));
            return 0;
        }
        LoadKindImage(g_ParticleKindTable[kind][1], m_pcPixBig[kind], &failed);
        if (failed) {
            ShowEngineError(platform::Utf8ToCp932("m_pcPixBig の作成に失敗しました。"));
            return 0;
        }
    }
    return 1;
}

void CParticle::Layout() {
    m_Particles.assign(kParticleCount, ParticleRecord{});
    for (int i = 0; i < kParticleCount; ++i) {
        ParticleRecord& p = m_Particles[i];
        p.big = i < kBigParticleCount ? 1 : 0;
        p.x = p.homeX = p.big ? 40 + 80 * i : -403 + 26 * i;
        // For i = 0 the index would be one past the end, hence the fixed 32. Particle 63 reads
        // entry 1: 7719 % 720 = 519, so its home is y = -519. Every home lies at or above the top
        // edge.
        const int32_t v = i == 0 ? 32 : g_anParticleStart[kParticleCount - i];
        p.y = p.homeY = -(v % kScreenH);
        p.swayPhase = i % kSwayPhases;
        p.swayCounter = g_anParticleStart[i] % kSwayEntries;
    }
}

const CBuffer* CParticle::ImageOf(const ParticleRecord& p) const {
    if (m_nKind < 0 || m_nKind >= kParticleKinds) return nullptr;
    const CBuffer& image = p.big ? m_pcPixBig[m_nKind] : m_pcPix[m_nKind];
    return image.Is32() ? &image : nullptr;
}

int CParticle::FramesOf(const ParticleRecord& p) const {
    if (m_nKind < 0 || m_nKind >= kParticleKinds) return 1;
    return g_ParticleKindTable[m_nKind][p.big ? 1 : 0].frames;
}

void CParticle::ApplyKind() {
    for (ParticleRecord& p : m_Particles) {
        const CBuffer* image = ImageOf(p);
        p.width = image ? image->Width() : 0;
        // A strip of frames: one frame is the picture's height over the frame count.
        p.height = image ? image->Height() / FramesOf(p) : 0;
    }
}

void CParticle::Reset() {
    if (m_nState == 0) return;
    int small = 0, big = 0;
    for (ParticleRecord& p : m_Particles) {
        p.x = p.homeX;
        p.y = p.homeY;
        int& n = p.big ? big : small;
        // Each size counts for itself: with 16 frames, particle 16 (the first small one) gets
        // frame 0, particle 31 frame 15 and particle 32 frame 0 again.
        p.frame = n++ % FramesOf(p);
    }
}

void CParticle::Start(int kind) {
    m_nKind = kind;
    m_nAlpha = 255;
    // Reset does nothing in state 0, so the state must be set before it; ApplyKind and Reset both
    // read the kind set above.
    m_nState = 1;
    ApplyKind();
    Reset();
}

void CParticle::Frame(CBuffer& view, int step) {
    if (m_nState == 2 && step) {
        m_nAlpha -= m_nAlpha / 4;
        // The cut-off ends the fade: a quarter of 3 truncates to 0, so the level would stick
        // there. From 255 it runs 192, 144, 108, 81, 61, 46, 35, 27, 21, 16, then 12, which
        // becomes 0.
        if (m_nAlpha < 16) m_nAlpha = 0;
        if (m_nAlpha == 0) m_nState = 0;
    }
    if (m_nState == 0 || EffectsOff()) return;
    for (ParticleRecord& p : m_Particles) DrawOne(p, view, step, m_nAlpha);
}

void CParticle::DrawOne(ParticleRecord& p, CBuffer& view, int step, int alpha) {
    if (step) {
        const bool draw = m_nKind == 1 ? MoveRain(p) : MoveFlake(p);
        if (!draw) return;
    }
    if (p.x > -p.width && p.y > -p.height) DrawParticle(p, view, alpha);
}

namespace {

// The counters every kind advances once a step.
void AdvanceCounters(ParticleRecord& p, int frames) {
    if (++p.swayPhase >= kSwayPhases) p.swayPhase = 0;
    if (++p.frame >= frames) p.frame = 0;
}

// The end of a move: drawn while on the screen; one step below it hidden, then back home.
bool EndOfMove(ParticleRecord& p, int fallSpeed) {
    // A small flake (speed 2) falling from 719 to 721 is hidden but stays; the next step takes it
    // to 723, past 720 + 2, and it goes home, again undrawn.
    if (p.y < kScreenH) return true;
    if (p.y >= kScreenH + fallSpeed) {
        p.x = p.homeX;
        p.y = p.homeY;
    }
    return false;
}

}  // namespace

bool CParticle::MoveFlake(ParticleRecord& p) {
    // Table values 0, 32 and 64 scale to 0, 1 and 2, so the flake shifts by -1, 0 or +1 pixel.
    // Above the top edge it falls straight down.
    if (p.y >= 1) p.x = p.x - 1 + static_cast<int32_t>(kSway[p.swayCounter] * 0.03125 + 0.5);
    const int fall = 2 + p.big;
    p.y += fall;
    if (++p.swayCounter >= kSwayEntries) p.swayCounter = 0;
    AdvanceCounters(p, FramesOf(p));
    if (p.x >= kScreenW) p.x = p.x - p.width - kScreenW;
    return EndOfMove(p, fall);
}

bool CParticle::MoveRain(ParticleRecord& p) {
    if (p.y >= 1) p.x -= 24;
    const int fall = 64 * (p.big + 1);
    p.y += fall;
    AdvanceCounters(p, FramesOf(p));
    // A streak leaves on the left and returns on the right, keeping its overshoot: width 16 at x =
    // -20 becomes 1276.
    if (p.x >= kScreenW)
        p.x = p.x - p.width - kScreenW;
    else if (p.x <= -p.width)
        p.x = p.x + p.width + kScreenW;
    return EndOfMove(p, fall);
}

void CParticle::DrawParticle(const ParticleRecord& p, CBuffer& view, int alpha) const {
    const CBuffer* image = ImageOf(p);
    if (image == nullptr || p.height <= 0) return;
    // The frames are stacked, so the source row is frame times height: frame 3 of height 24 starts
    // at row 72.
    CBuffer::AlphaBltLevel(view, *image, p.x, p.y, p.width, p.height, 0, p.frame * p.height, alpha);
}

void CParticle::ReleaseImages() {
    for (CBuffer& b : m_pcPix) b.Release();
    for (CBuffer& b : m_pcPixBig) b.Release();
}
