#pragma once
#include <cstdint>
#include <span>

#include "graphics/CBuffer.h"
#include "graphics/Rect.h"

// Screen-transition kernels: each call writes one frame of a transition into out from the old
// picture ("from"), the new picture ("to") and the progress t. All pictures are 32-bit CBuffers
// of the same size (1280x720 views of the virtual screens in the engine); width and height come
// from out unless stated otherwise. Every kernel except ZoomToCentre, EffectRotateZoom and
// EffectIris clamps t to 0..1 first. The zoom, rotation and circle kernels work about the
// screen centre (kTransitionCentreX, kTransitionCentreY).
//
// Every kernel clips what it reads and writes to the pictures it is given, so a smaller or
// missing picture draws less, never past a buffer.
//
// Note the order of the pictures: some kernels take (out, from, to), others (out, to, from).

inline constexpr int kTransitionCentreX = 640;
inline constexpr int kTransitionCentreY = 360;

// out = from, then to faded over it at level trunc(t x 256) (CBuffer::FadeBlt).
void EffectMixFade(CBuffer& out, const CBuffer& from, const CBuffer& to, float t);

// Half-mixed bands (level 128) of to grow from the top and bottom over from; past t = 0.5 out
// is to with half-mixed bands of from that shrink towards the top and bottom, so the new
// picture spreads from the middle.
void EffectSplitVertical(CBuffer& out, const CBuffer& from, const CBuffer& to, float t);
// The same with columns from the left and right edges (the band width rounded up to even).
void EffectSplitHorizontal(CBuffer& out, const CBuffer& from, const CBuffer& to, float t);

// Rule-image dissolve: mask holds one byte a pixel, rows of out's width, top-down. Darker mask
// values leave the old picture first; each pixel fades over half the duration. B, G, R
// become to + ((from - to) x weight >> 7); alpha is not written. With out's MMX flag set the
// weight is capped at 127 (the sum formed with byte saturation). Rows the mask does not cover
// are left as they are.
void EffectMaskFade(CBuffer& out, const CBuffer& from, const CBuffer& to, std::span<const uint8_t> mask, float t);

// Ordered dissolve of 4x4 tiles in 16 steps (level trunc(t x 16), at most 15): level 0 shows
// from, level 15 shows to. B, G, R only.
void EffectBlocks(CBuffer& out, const CBuffer& to, const CBuffer& from, float t);

// Block averages (B, G, R) over blocks of trunc(t x 32 + 8) pixels; alpha not written.
void EffectMosaic(CBuffer& out, const CBuffer& source, float t);

// Horizontal box blur of radius trunc(t x 320); radius 0 or 1 copies the source. Blurred
// pixels are written with alpha 0.
void EffectBlur(CBuffer& out, const CBuffer& source, float t);

// Rows shifted sideways by trunc(sin(phase + 0.05 y) x t x 1280), the uncovered part black
// (alpha 0). The phase is kept from frame to frame and from use to use: it grows by 0.1 after
// each frame and returns to 0 at 2 pi. t = 0 copies the source and leaves the phase.
void EffectSineWave(CBuffer& out, const CBuffer& source, float t);

// Black bands (alpha 0) of trunc(h x t / 2) rows at top and bottom with the source, cut by
// trunc(w x t / 2) columns at each side, stretched between them. t = 0 copies, t = 1 is black.
void EffectCurtainV(CBuffer& out, const CBuffer& source, float t);
// The same with black columns at left and right and the source cut at top and bottom.
void EffectCurtainH(CBuffer& out, const CBuffer& source, float t);

// Rows (columns) cut into runs of (random mod trunc(t x 256 + 16)) + 1 pixels, each run given
// its average colour with alpha 0. The run lengths come from the transition generator (see
// TransitionRandomSeed), so the smear changes every frame.
void EffectSmearH(CBuffer& out, const CBuffer& source, float t);
void EffectSmearV(CBuffer& out, const CBuffer& source, float t);

// Clock wipes: the new picture (to) is revealed inside wedges about the centre of out.
// ClockWipe90: four wedges, one a quadrant, each turning clockwise through t x 90 degrees from
// its half-axis (upper right from 12 o'clock, lower right from 3, lower left from 6, upper
// left from 9). ClockWipe360: one wedge from 12 o'clock through t x 360 degrees; quadrants the
// edge has not reached yet are not written.
void EffectClockWipe90(CBuffer& out, const CBuffer& to, const CBuffer& from, float t);
void EffectClockWipe360(CBuffer& out, const CBuffer& to, const CBuffer& from, float t);

// The disc of radius r about the centre (midpoint circle): in each row the disc crosses, its
// span comes from inside and the rest of the row from outside; a null picture leaves its part
// as it is. Rows the disc does not reach are not written. r = 734 covers 1280x720.
void EffectIris(CBuffer& out, const CBuffer* inside, const CBuffer* outside, int r);

// Copies the filled disc of radius r about (srcX, srcY) of source so that its centre lands on
// (dstX, dstY) of out; clipped to both pictures row by row.
void CopyDisc(CBuffer& out, const CBuffer& source, int r, int srcX, int srcY, int dstX, int dstY);

// 1,024 discs of the source (radius trunc((1 - t) x 9)) fly from a 32 x 32 grid to scattered
// points. The caller sets out to the new picture first.
void EffectScatterDiscs(CBuffer& out, const CBuffer& source, float t);

// Zoom about the centre: factor > 1 stretches the central (w / f) x (h / f) part of the source
// over the whole of out; factor < 1 shrinks the whole source to (w x f) x (h x f) centred on
// the centre; factor 1 copies (CBuffer::StretchBltAuto). The drawn rectangle is stored through
// rect when it is not null (factor 0: an empty rectangle at the centre). Nothing is drawn when
// factor is 0 or draw is not 1.
void ZoomToCentre(CBuffer& out, const CBuffer& source, float factor, RECT* rect, int draw);

// Rotation and zoom about the centre: the destination rectangle of ZoomToCentre's rule, each of
// its pixels taken from the zoomed source position turned about the centre by angle (degrees)
// with 7-bit fixed-point sine and cosine; positions outside the source give black (B, G, R 0).
// Nothing is drawn when zoom is 0.
void EffectRotateZoom(CBuffer& out, const CBuffer& source, float zoom, float angle);

// The generator of the smear's run lengths: state = state x 214013 + 2531011, value = bits 16
// to 30. Seeded with 0 by ResetTransitionKernels.
void TransitionRandomSeed(uint32_t seed);
int32_t TransitionRandom();

// The sine-wave kernel's phase (radians), kept for the whole run.
float SineWavePhase();

// Back to the start-up state: the sine-wave phase 0, the screen-wave state cleared, the
// generator seeded with 0 (tests, shutdown).
void ResetTransitionKernels();
