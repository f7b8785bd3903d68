// The blending transitions: cross-fade, split bands, rule-image dissolve and tile dissolve.
#include <algorithm>
#include <cstdint>

#include "graphics/TransitionKernels.h"
#include "graphics/TransitionSupport.h"

using namespace transition;

void EffectMixFade(CBuffer& out, const CBuffer& from, const CBuffer& to, float t) {
    t = ClampT(t);
    // The old picture has to be in out before the fade; copying it later would wipe out the mix.
    CopyWhole(out, from);
    CBuffer::FadeBlt(to, out, 0, 0, out.Width(), out.Height(), 0, 0, Trunc(t * 256.0f));
}

// Half-mixed bands grow from the top and bottom edges until they meet in the middle. The pictures
// then swap roles and the bands shrink back, leaving the new picture alone.
void EffectSplitVertical(CBuffer& out, const CBuffer& from, const CBuffer& to, float t) {
    t = ClampT(t);
    const int w = out.Width(), h = out.Height();
    int v = Trunc(static_cast<float>(h) * t);
    const CBuffer* base = &from;
    const CBuffer* bands = &to;
    if (v > h / 2) {
        base = &to;
        bands = &from;
        // With h 720, t 0.25 gives bands of 180 rows of the new picture over the old. At t 0.75, v
        // is 540, past 360, and becomes 720 - 540 = 180 rows of the old over the new.
        v = 2 * (h / 2) - v;
    }
    CopyWhole(out, *base);
    // Also catches a negative height: with h 721 and v 721 the mirrored value is 720 - 721 = -1.
    if (v <= 0) return;
    CBuffer::FadeBlt(*bands, out, 0, 0, w, v, 0, 0, 128);
    CBuffer::FadeBlt(*bands, out, 0, h - v, w, v, 0, h - v, 128);
}

void EffectSplitHorizontal(CBuffer& out, const CBuffer& from, const CBuffer& to, float t) {
    t = ClampT(t);
    const int w = out.Width(), h = out.Height();
    int v = Trunc(static_cast<float>(w) * t);
    // Rounds an odd width up to even, 5 to 6, before the halves are compared.
    v += v & 1;
    const CBuffer* base = &from;
    const CBuffer* bands = &to;
    if (v > w / 2) {
        base = &to;
        bands = &from;
        v = 2 * (w / 2) - v;
    }
    CopyWhole(out, *base);
    if (v <= 0) return;
    CBuffer::FadeBlt(*bands, out, 0, 0, v, h, 0, 0, 128);
    CBuffer::FadeBlt(*bands, out, w - v, 0, v, h, w - v, 0, 128);
}

void EffectMaskFade(CBuffer& out, const CBuffer& from, const CBuffer& to, std::span<const uint8_t> mask, float t) {
    t = ClampT(t);
    const Extent e = Common(out, from, to);
    if (e.Empty()) return;
    // The mask's rows are as wide as out; rows it does not cover stay as they are.
    const int maskWidth = out.Width();
    // Only whole mask rows count, as the division drops a partial last one.
    const int rows = static_cast<int>(std::min<size_t>(static_cast<size_t>(e.h), mask.size() / maskWidth));
    const int q = Trunc(t * 512.0f);
    // weight = clamp((m + 256 - q) >> 1, 0, 128) for both halves of the duration; the paired
    // path forms the sum with byte saturation, so its weight stops at 127.
    const int cap = out.UseMMX() ? 127 : 128;
    uint8_t weight[256];
    // The weight is the old picture's share, so low mask levels change first. At q 256 level 0 has
    // weight 0 and level 255 has 127; at q 0 all levels reach the cap, and at 512 all are 0.
    for (int m = 0; m < 256; ++m) weight[m] = static_cast<uint8_t>(std::clamp((m + 256 - q) >> 1, 0, cap));
    for (int y = 0; y < rows; ++y) {
        uint8_t* o = out.Row(y);
        const uint8_t* f = from.Row(y);
        const uint8_t* n = to.Row(y);
        const uint8_t* m = mask.data() + static_cast<size_t>(y) * maskWidth;
        for (int x = 0; x < e.w; ++x, o += 4, f += 4, n += 4) {
            const int wgt = weight[m[x]];
            // Weight 128 gives the old pixel exactly and 0 the new one.
            for (int c = 0; c < 3; ++c) o[c] = static_cast<uint8_t>(n[c] + (((f[c] - n[c]) * wgt) >> 7));
        }
    }
}

namespace {

// Row L: for tile (tx, ty), entry (tx mod 4) x 4 + (ty mod 4) is 255 where the old picture
// still shows.
constexpr const char* kBlockPattern[16] = {
    "################", "####.###########", "####.#########.#", "####.#.#######.#",
    "####.#.#####.#.#", "####.#.##.##.#.#", "###..#.##.##.#.#", "#.#..####.#..#.#",
    "#.#..#.#..#..#.#", "#....#.#..#..#.#", ".....#.#..#..#.#", ".....#.#.....#.#",
    ".....#.#.......#", ".....#.........#", ".....#..........", "................",
};

}  // namespace

// The new picture comes before the old one here, the reverse of the other effects; both have the
// same type, so a swapped call still compiles.
void EffectBlocks(CBuffer& out, const CBuffer& to, const CBuffer& from, float t) {
    t = ClampT(t);
    const Extent e = Common(out, from, to);
    if (e.Empty()) return;
    // t of 1 gives 16, one past the last row of the pattern, and is held to 15.
    const int level = std::min(15, Trunc(t * 16.0f));
    const char* pattern = kBlockPattern[level];
    for (int y = 0; y < e.h; ++y) {
        const int ty = (y >> 2) & 3;
        uint8_t* o = out.Row(y);
        const uint8_t* oldRow = from.Row(y);
        const uint8_t* newRow = to.Row(y);
        for (int x0 = 0; x0 < e.w; x0 += 4) {
            const int tx = (x0 >> 2) & 3;
            // The pattern repeats every 16 pixels both ways. Pixel (20, 8) lies in column 5 & 3 =
            // 1 and row 2, so it reads entry 1 x 4 + 2 = 6.
            const uint8_t* s = pattern[tx * 4 + ty] == '#' ? oldRow : newRow;
            const int x1 = std::min(x0 + 4, e.w);
            // Only the colour bytes come from the chosen picture; the top byte, alpha, stays as
            // out had it.
            for (int x = x0; x < x1; ++x)
                Store32(o + 4 * x, (Load32(o + 4 * x) & 0xFF000000u) | (Load32(s + 4 * x) & 0x00FFFFFFu));
        }
    }
}
