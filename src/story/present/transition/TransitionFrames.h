#pragma once
#include <cstdint>

class CBuffer;

// The pictures one tick of a transition draws, on 1280x720 views: the out view is written, the
// others read.
namespace transition {

// out = from, then to blended over it at level trunc(t x 256).
void MixFade(CBuffer& out, const CBuffer& from, const CBuffer& to, float t);
// Dissolve through the 8-bit 1280x720 mask (dark mask values leave the old picture first).
void MaskFade(CBuffer& out, const CBuffer& from, const CBuffer& to, const uint8_t* mask, float t);
// One whole column x (row y) copied from to; positions outside the picture copy nothing.
void CopyColumn(CBuffer& out, const CBuffer& to, int x);
void CopyRow(CBuffer& out, const CBuffer& to, int y);

// Whether the kernel transition id is part of this build.
bool HasKernel(int id);
// One frame of the kernel transitions 17 to 37 at progress p (their own scale: 0..255, or
// 0..511 for the two-phase ids). False when the kernel is not part of this build; the stepper
// then shows the new scene when the time is up.
bool KernelFrame(int id, int p, CBuffer& out, CBuffer& from, CBuffer& to);
// The last frame of ids 17 and 21 (the extreme zoom that stays on the screen).
bool KernelLastFrame(int id, CBuffer& out, CBuffer& from, CBuffer& to);

}  // namespace transition
