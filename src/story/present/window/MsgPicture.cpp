/*
 * Blends one cell of a picture, whose cells are stacked from top to bottom, onto a full-size
 * 32-bit screen. Palette pictures are first expanded to four bytes per pixel, so one blend serves
 * the accepted formats. Unusable sizes, cells or formats return without drawing.
 */
#include <algorithm>
#include <vector>

#include "graphics/CBuffer.h"
#include "graphics/VirtualScreen.h"
#include "graphics/engine/GrpImage.h"
#include "story/present/window/MsgWindowDraw.h"

void MsgDrawPicture(const GrpImage& image, int cell, int cellRows, int x, int y, VirtualScreen* dst, int alpha,
                    const int* clip) {
    if (!dst || !dst->pixels || image.width <= 0 || image.height <= 0 || cellRows <= 0) return;
    const int w = image.width, cellH = image.height / cellRows;
    if (cellH <= 0 || cell < 0 || cell >= cellRows) return;
    const size_t count = static_cast<size_t>(w) * image.height;
    CBuffer src;
    std::vector<uint8_t> converted;
    if (image.format == 24 || image.format == 32) {
        // Both 24 and 32 are stored with four bytes per pixel, so they share this size check.
        if (image.pixels.size() < count * 4) return;
        src.Attach(w, image.height, 32, const_cast<uint8_t*>(image.pixels.data()));
    } else if (image.format == 8 || image.format == -8) {
        // 1024 bytes are 256 entries of four, so no index byte can read past the palette.
        if (image.pixels.size() < count || image.palette.size() < 1024) return;
        converted.resize(count * 4);
        const bool withAlpha = image.format == -8 && image.alpha.size() >= count;
        for (size_t i = 0; i < count; ++i) {
            const uint8_t* pal = &image.palette[static_cast<size_t>(image.pixels[i]) * 4];
            converted[i * 4] = pal[0];
            converted[i * 4 + 1] = pal[1];
            converted[i * 4 + 2] = pal[2];
            converted[i * 4 + 3] = withAlpha ? image.alpha[i] : 255;
        }
        src.Attach(w, image.height, 32, converted.data());
    } else {
        return;  // strips and part pictures are sprites, never window pictures
    }
    int dx = x, dy = y, sx = 0, sy = cell * cellH, dw = w, dh = cellH;
    if (clip) {
        const int l = std::max(dx, clip[0]), t = std::max(dy, clip[1]);
        const int r = std::min(dx + dw, clip[0] + clip[2]), b = std::min(dy + dh, clip[1] + clip[3]);
        if (r <= l || b <= t) return;
        // The source start moves by as much as the clip cuts off. With x 10, width 50 and a clip
        // from 30 of width 20, l is 30 and r is 50, so sx becomes 20 and dw 20.
        sx += l - dx;
        sy += t - dy;
        dx = l;
        dy = t;
        dw = r - l;
        dh = b - t;
    }
    CBuffer out;
    out.Attach(VirtualScreen::kWidth, VirtualScreen::kHeight, 32, dst->pixels);
    CBuffer::AlphaBltLevel(out, src, dx, dy, dw, dh, sx, sy, alpha);
}
