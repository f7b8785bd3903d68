/*
 * Draws single frames of the picture transitions, mixing the old picture (from) and the new one
 * (to) into out. KernelFrame picks a kernel by effect id and turns the progress p into the scale,
 * angle, radius or fraction that kernel takes; KernelLastFrame gives closing frames for two of the
 * ids. Ids 19 and 23 remember their last shape in g_TransitionProgress and repaint only what it
 * covered, so their frames must run in order on the same out, with the progress state reset before
 * a new transition.
 */
#include "story/present/transition/TransitionFrames.h"

#include <algorithm>

#include "graphics/CBuffer.h"
#include "graphics/Rect.h"
#include "graphics/TransitionKernels.h"
#include "story/present/transition/Transitions.h"

namespace transition {

void MixFade(CBuffer& out, const CBuffer& from, const CBuffer& to, float t) { EffectMixFade(out, from, to, t); }

void MaskFade(CBuffer& out, const CBuffer& from, const CBuffer& to, const uint8_t* mask, float t) {
    // The mask arrives as a bare pointer and must hold one byte for each pixel of out.
    const size_t bytes = static_cast<size_t>(out.Width()) * static_cast<size_t>(out.Height());
    EffectMaskFade(out, from, to, std::span<const uint8_t>(mask, bytes), t);
}

void CopyColumn(CBuffer& out, const CBuffer& to, int x) {
    if (x >= 0 && x < out.Width()) CBuffer::CopyRect32(to, out, x, 0, 1, out.Height(), x, 0);
}

void CopyRow(CBuffer& out, const CBuffer& to, int y) {
    if (y >= 0 && y < out.Height()) CBuffer::CopyRect32(to, out, 0, y, out.Width(), 1, 0, y);
}

// Must match the cases of KernelFrame, which returns false for ids outside 17 to 37.
bool HasKernel(int id) { return id >= 17 && id <= 37; }

namespace {

using Source = void (*)(CBuffer&, const CBuffer&, float);

// The two-phase kernels: the old picture goes out over the first half, the new one comes in
// over the second.
void TwoPhases(Source kernel, int p, CBuffer& out, const CBuffer& from, const CBuffer& to) {
    // p runs up to 511 here. The strength rises from 0 towards 1 on the old picture, then falls
    // from 1 on the new: p 128 and p 384 both give 0.5, and the pictures change at p 256, where
    // the effect is strongest.
    if (p < 256) kernel(out, from, static_cast<float>(p) / 256.0f);
    else kernel(out, to, static_cast<float>(512 - p) / 256.0f);
}

// The edges are inclusive and clipped to out: left -10 and right 5 copy columns 0 to 5, a width of
// 6. A rectangle wholly outside copies nothing.
void RefreshRect(CBuffer& out, const CBuffer& to, int left, int top, int right, int bottom) {
    left = std::max(left, 0);
    top = std::max(top, 0);
    right = std::min(right, out.Width() - 1);
    bottom = std::min(bottom, out.Height() - 1);
    if (right < left || bottom < top) return;
    CBuffer::CopyRect32(to, out, left, top, right - left + 1, bottom - top + 1, left, top);
}

// Id 19: the old picture shrinks towards the centre over the new one.
void Shrink(int p, CBuffer& out, const CBuffer& from, const CBuffer& to) {
    TransitionProgress& g = g_TransitionProgress;
    // The first frame paints the whole new picture. Later ones restore only the last rectangle, as
    // everything outside it is new already and the next rectangle is smaller.
    if (g.hasShrinkRect) RefreshRect(out, to, g.shrinkRect[0], g.shrinkRect[1], g.shrinkRect[2], g.shrinkRect[3]);
    else RefreshRect(out, to, 0, 0, out.Width() - 1, out.Height() - 1);
    RECT r;
    ZoomToCentre(out, from, static_cast<float>(255 - p) / 255.0f, &r, 1);
    // The rectangle drawn, edges included (one pixel more than drawn never hurts).
    g.shrinkRect[0] = r.left;
    g.shrinkRect[1] = r.top;
    g.shrinkRect[2] = r.right;
    g.shrinkRect[3] = r.bottom;
    g.hasShrinkRect = true;
}

// Id 23: the old picture inside a closing circle, the new one outside.
void IrisClose(int p, CBuffer& out, const CBuffer& from, const CBuffer& to) {
    int32_t& prev = g_TransitionProgress.prevRadius;
    const int r = (255 - p) * 734 / 255;
    // A negative prev means no earlier radius. The square around the old circle is repainted once
    // 2 * r fits in 1280: p 32 gives r 641 and is left out, p 33 gives 639 and is the first.
    if (prev >= 0 && 2 * r <= 1280)
        RefreshRect(out, to, kTransitionCentreX - prev, kTransitionCentreY - prev, kTransitionCentreX + prev,
                    kTransitionCentreY + prev);
    EffectIris(out, &from, &to, r);
    prev = r;
}

}  // namespace

bool KernelFrame(int id, int p, CBuffer& out, CBuffer& from, CBuffer& to) {
    const float t256 = static_cast<float>(p) / 256.0f;
    const float t255 = static_cast<float>(p) / 255.0f;
    const float angle = static_cast<float>(p) * 360.0f / 255.0f;
    switch (id) {
        // p must stay below 256, or the divisor becomes 0. The old picture grows from 255/256 of
        // its size at p 0 to 255 times at p 255.
        case 17: ZoomToCentre(out, from, 255.0f / static_cast<float>(256 - p), nullptr, 1); return true;
        // p must start at 1, for the same reason. The new picture comes down from 255 times at p 1
        // to its own size at p 255.
        case 18: ZoomToCentre(out, to, 255.0f / static_cast<float>(p), nullptr, 1); return true;
        case 19: Shrink(p, out, from, to); return true;
        case 20: ZoomToCentre(out, to, t255, nullptr, 1); return true;
        case 21: EffectRotateZoom(out, from, 255.0f / static_cast<float>(256 - p), angle); return true;
        case 22: EffectRotateZoom(out, to, 255.0f / static_cast<float>(p), angle); return true;
        case 23: IrisClose(p, out, from, to); return true;
        // The pictures are swapped against id 23: the new one is inside, and its circle grows to
        // radius 734 at p 255.
        case 24: EffectIris(out, &to, &from, p * 734 / 255); return true;
        case 25: EffectClockWipe90(out, to, from, t256); return true;
        case 26: EffectClockWipe360(out, to, from, t255); return true;
        // The splits take the old picture first: the new one spreads from the middle.
        case 27: EffectSplitVertical(out, from, to, t255); return true;
        case 28: EffectSplitHorizontal(out, from, to, t255); return true;
        case 29: TwoPhases(&EffectMosaic, p, out, from, to); return true;
        case 30: TwoPhases(&EffectBlur, p, out, from, to); return true;
        case 31: EffectBlocks(out, to, from, t256); return true;
        case 32: TwoPhases(&EffectSineWave, p, out, from, to); return true;
        case 33: TwoPhases(&EffectCurtainV, p, out, from, to); return true;
        case 34: TwoPhases(&EffectCurtainH, p, out, from, to); return true;
        case 35: TwoPhases(&EffectSmearV, p, out, from, to); return true;
        case 36: TwoPhases(&EffectSmearH, p, out, from, to); return true;
        case 37:
            // The new picture has to be laid down first, since the discs of the old one are drawn
            // over it.
            CBuffer::CopyRect32(to, out, 0, 0, out.Width(), out.Height(), 0, 0);
            EffectScatterDiscs(out, from, t256);
            return true;
        default: return false;
    }
}

bool KernelLastFrame(int id, CBuffer& out, CBuffer& from, CBuffer&) {
    // The same values KernelFrame reaches at p 255: 255 / (256 - 255) = 255, and for id 21 an
    // angle of 255 * 360 / 255 = 360. For other ids nothing is drawn and false is returned.
    if (id == 17) ZoomToCentre(out, from, 255.0f, nullptr, 1);
    else if (id == 21) EffectRotateZoom(out, from, 255.0f, 360.0f);
    else return false;
    return true;
}

}  // namespace transition
