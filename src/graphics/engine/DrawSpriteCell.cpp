// Cells of 8-bit and 32-bit pictures onto a screen.
#include "graphics/engine/DrawSpriteCell.h"

#include <algorithm>

#include "graphics/AbmFormat.h"
#include "graphics/BlendTables.h"
#include "graphics/BlitClip.h"
#include "graphics/CBuffer.h"
#include "graphics/engine/EngineBlit.h"
#include "graphics/engine/EngineBlitViews.h"
#include "graphics/engine/GrpImage.h"
#include "savedata/Settings.h"

using engineblit::kScreenHeight;
using engineblit::kScreenPixelBytes;
using engineblit::kScreenWidth;

namespace {

// a x b / 255 from the shared rows (the plain division before they exist).
inline int MulDiv(int a, int b) {
    // Both factors must lie in 0..255, which holds for bytes and for 255 minus a byte. The
    // quotient is cut, not rounded: by the plain division 128 x 100 / 255 gives 50.
    const uint8_t* row = g_apMulDivRows[a];
    return row ? row[b] : a * b / 255;
}

}  // namespace

// Integer arithmetic cuts the result: 50 percent gives 127 and 100 percent gives 255. The setting
// is not clamped here.
int WindowOpacityLevel() { return g_nWindowOpacity * 255 / 100; }

void DrawPaletteSprite(std::span<uint8_t> screen, int alpha, const GrpImage& image, int srcX, int srcY, int w,
                       int h, int x, int y) {
    if (image.format == ABM_RGBA32) {
        DrawAlphaSprite32(image, x, y, srcX, srcY, w, h, screen, alpha);
        return;
    }
    if (image.format != ABM_PAL8 && image.format != ABM_PAL8_ALPHA) return;
    const int width = image.width, height = image.height;
    // A negative or zero side makes the plane 0, which the next test rejects, so a negative size
    // never turns into a huge unsigned one.
    const size_t plane = width > 0 && height > 0 ? static_cast<size_t>(width) * static_cast<size_t>(height) : 0;
    // The whole index plane and the palette are tested once here, so that the pixel loop can read
    // them without a check of its own.
    if (screen.size() < kScreenPixelBytes || plane == 0 || image.pixels.size() < plane ||
        image.palette.size() < kAbmPaletteSize)
        return;
    const bool withAlpha = image.format == ABM_PAL8_ALPHA;
    if (withAlpha && image.alpha.size() < plane) return;

    // The visible part: the cell held to the screen and to the picture, the source point moving
    // with every cut.
    blitclip::Rect r{x, y, w, h, srcX, srcY};
    // A cell 100 wide drawn at x = -10 from srcX 0 becomes 90 wide at x = 0 from srcX 10. Nothing
    // is drawn when either axis has no visible part left.
    if (!blitclip::ClipAxis(r.w, {{&r.dstX, kScreenWidth}, {&r.srcX, width}}) ||
        !blitclip::ClipAxis(r.h, {{&r.dstY, kScreenHeight}, {&r.srcY, height}}))
        return;
    const uint8_t* palette = image.palette.data();
    for (int row = 0; row < r.h; ++row) {
        // The index plane and the alpha plane share one layout, a byte per pixel in rows of the
        // picture's width, so one offset serves both.
        const size_t from = static_cast<size_t>(r.srcY + row) * static_cast<size_t>(width) + static_cast<size_t>(r.srcX);
        const uint8_t* index = image.pixels.data() + from;
        const uint8_t* a = withAlpha ? image.alpha.data() + from : nullptr;
        uint8_t* d = screen.data() + (static_cast<size_t>(r.dstY + row) * kScreenWidth + static_cast<size_t>(r.dstX)) * 4;
        for (int i = 0; i < r.w; ++i, d += 4) {
            const uint8_t* p = palette + 4 * index[i];
            // Index 0 is a hole only without an alpha plane; with one, it is a colour like the
            // others and the alpha byte alone decides.
            if (!withAlpha) {
                if (index[i] == 0) continue;
            } else if (a[i] != 255) {
                const int level = a[i];
                if (level == 0) continue;
                // Each product is cut on its own, so a mix can end one low: level 128 with both
                // colours 100 gives 50 + 49 = 99. The two levels add up to 255, so the sum cannot
                // overflow a byte.
                for (int k = 0; k < 3; ++k) d[k] = static_cast<uint8_t>(MulDiv(level, p[k]) + MulDiv(255 - level, d[k]));
                d[3] = 0;
                continue;
            }
            d[0] = p[0];
            d[1] = p[1];
            d[2] = p[2];
            d[3] = 0;
        }
    }
}

void DrawAlphaSprite32(const GrpImage& image, int x, int y, int srcX, int srcY, int w, int h,
                       std::span<uint8_t> screen, int alpha) {
    DrawAlphaBlock32(image.pixels, image.width, image.height, image.blendMode, image.layer, x, y, srcX, srcY, w, h,
                     screen, alpha);
}

void DrawAlphaBlock32(std::span<const uint8_t> pixels, int width, int height, int blendMode, int layer, int x,
                      int y, int srcX, int srcY, int w, int h, std::span<uint8_t> screen, int alpha) {
    if (screen.size() < kScreenPixelBytes || width <= 0 || height <= 0) return;
    // The source view covers the pixel block, never more rows than the buffer holds.
    const size_t rowBytes = static_cast<size_t>(width) * 4;
    // The division relies on the width test above. A picture 100 wide and 50 high with only 16000
    // bytes has 400 bytes a row, so 40 rows are used and the rest is left undrawn.
    const int rows = static_cast<int>(std::min<size_t>(static_cast<size_t>(height), pixels.size() / rowBytes));
    if (rows <= 0) return;
    CBuffer source, target;
    engineblit::AimView(source, width, rows, pixels.data());
    engineblit::AimScreenView(target, screen.data());
    // Only the default branch looks at the layer and the caller's alpha; the named modes draw the
    // same at any level.
    switch (blendMode) {
        case BLEND_ADD: CBuffer::AddBlt(source, target, x, y, w, h, srcX, srcY); break;
        case BLEND_BLACK: TintThroughAlpha(target, x, y, w, h, source, srcX, srcY, 0, 0, 0); break;
        case BLEND_WHITE: TintThroughAlphaRGB(0xFFFFFF, target, x, y, w, h, source, srcX, srcY); break;
        case BLEND_SUB: CBuffer::SubBlt(source, target, x, y, w, h, srcX, srcY); break;
        case BLEND_HALF: CBuffer::AlphaBltLevel(target, source, x, y, w, h, srcX, srcY, 127); break;
        default: {
            // DrawSpriteRows has already put the window opacity into alpha for this layer; the
            // choice is repeated here for callers that come directly.
            const int level = layer == SPRITE_LAYER_WINDOW ? WindowOpacityLevel() : alpha;
            CBuffer::AlphaBltLevel(target, source, x, y, w, h, srcX, srcY, level);
            break;
        }
    }
}
