/*
 * Draws a rotated 32-bit picture by walking the destination rectangle and mapping each pixel back
 * to a source position, which leaves no holes between pixels. Sine and cosine are held in steps of
 * 1/128, and the loops are cut to the destination beforehand. Positions outside the source leave
 * the destination as it was, and destination alpha is not written.
 */
#include <algorithm>
#include <cmath>
#include <cstdint>

#include "graphics/CBuffer.h"

void CBuffer::RotateBlt(CBuffer& destination, int dstX, int dstY, const CBuffer& source, int w, int h, int cx,
                        int cy, double angle, int blend) {
    if (!destination.Is32() || !source.Is32() || w <= 0 || h <= 0) return;
    // Degrees to radians with the program's own constant, a hair below 2 pi: sin(30) x 128 then
    // truncates to 63.
    const double radians = angle * 6.283185307 / 360.0;
    const auto sn = static_cast<int>(std::sin(radians) * 128.0);
    const auto cs = static_cast<int>(std::cos(radians) * 128.0);
    const int64_t i0 = std::max<int64_t>(0, -static_cast<int64_t>(dstX));
    const int64_t i1 = std::min<int64_t>(w, static_cast<int64_t>(destination.Width()) - dstX);
    const int64_t j0 = std::max<int64_t>(0, -static_cast<int64_t>(dstY));
    const int64_t j1 = std::min<int64_t>(h, static_cast<int64_t>(destination.Height()) - dstY);
    const int64_t sw = source.Width(), sh = source.Height();
    for (int64_t j = j0; j < j1; ++j) {
        uint8_t* d = destination.Row(static_cast<int>(dstY + j)) + 4 * (dstX + i0);
        for (int64_t i = i0; i < i1; ++i, d += 4) {
            // The shift removes the scale of 128. At 90 degrees sn is 128 and cs 0, so the pixel
            // one row below the centre reads the source one column to its right.
            const int64_t sx = (((i - cx) * cs + (j - cy) * sn) >> 7) + cx;
            const int64_t sy = (((j - cy) * cs - (i - cx) * sn) >> 7) + cy;
            if (sx < 0 || sy < 0 || sx >= sw || sy >= sh) continue;
            const uint8_t* s = source.Row(static_cast<int>(sy)) + 4 * sx;
            if (blend == 1) {
                const int a = s[3];
                // Dividing by 256 keeps alpha 255 just short of a full copy: 255 over 0 gives 254.
                for (int c = 0; c < 3; ++c) d[c] = static_cast<uint8_t>(d[c] + (((s[c] - d[c]) * a) >> 8));
            } else {
                d[0] = s[0];
                d[1] = s[1];
                d[2] = s[2];
            }
        }
    }
}
