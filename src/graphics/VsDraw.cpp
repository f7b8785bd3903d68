/*
 * Moves pixels between 32-bit screens of one fixed size and out to a present target. The drawing
 * functions return silently when a screen is null, has no pixels or has another depth; otherwise
 * they hold the work to the picture and run it through short-lived CBuffer views or directly on
 * the rows. VS_Present also holds the present lock, because it reads the shared current screen and
 * default target.
 */
#include <algorithm>
#include <cstring>

#include "graphics/MmxFlag.h"
#include "graphics/VirtualScreen.h"

namespace {

constexpr int kW = VirtualScreen::kWidth, kH = VirtualScreen::kHeight, kStride = kW * 4;

bool Is32(const VirtualScreen* vs) { return vs && vs->pixels && vs->header.biBitCount == 32; }

// The view borrows the screen's pixels, so drawing into it changes the screen, and it must not
// outlive them.
CBuffer ViewOf(const VirtualScreen* vs) {
    CBuffer view;
    view.Attach(kW, kH, 32, vs->pixels);
    return view;
}

// A copy between two screens at different points: the rectangle is held to both pictures,
// and overlapping rows of one screen are moved in a safe order.
void CopyClipped(const VirtualScreen* src, VirtualScreen* dst, int sx, int sy, int w, int h, int dx, int dy) {
    // Clips one axis: a negative start on either side moves both starts and shortens the length.
    // With s = -5, d = 10, n = 100 the cut is 5, giving s = 0, d = 15, n = 95.
    auto clip = [](int& s, int& d, int& n, int limit) {
        const int cut = std::max({0, -s, -d});
        s += cut, d += cut, n -= cut;
        n = std::min({n, limit - s, limit - d});
    };
    clip(sx, dx, w, kW);
    clip(sy, dy, h, kH);
    if (w <= 0 || h <= 0) return;
    // When a screen is copied onto itself further down, the last row goes first; otherwise early
    // writes would destroy source rows not yet read. Overlap within a row is left to memmove.
    const bool upward = src == dst && dy > sy;
    for (int k = 0; k < h; ++k) {
        const int row = upward ? h - 1 - k : k;
        std::memmove(dst->pixels + static_cast<size_t>(dy + row) * kStride + static_cast<size_t>(dx) * 4,
                     src->pixels + static_cast<size_t>(sy + row) * kStride + static_cast<size_t>(sx) * 4,
                     static_cast<size_t>(w) * 4);
    }
}

}  // namespace

void VS_Copy(int left, int top, int right, int bottom, int dstX, int dstY, const VirtualScreen* src,
             VirtualScreen* dst) {
    if (!Is32(src) || !Is32(dst)) return;
    // Right and bottom are inclusive: left 0 and right 9 make 10 columns.
    int w = right - left + 1, h = bottom - top + 1;
    if (dstX == left && dstY == top) {
        // Same place: a row copy, held to the destination's right and bottom edges.
        w = std::min(w, kW - dstX);
        h = std::min(h, kH - dstY);
        CBuffer from = ViewOf(src), to = ViewOf(dst);
        CBuffer::CopyRect32(from, to, dstX, dstY, w, h, left, top);
        return;
    }
    CopyClipped(src, dst, left, top, w, h, dstX, dstY);
}

void VS_Present(IVsPresentTarget* target, int left, int top, int right, int bottom, int dstX, int dstY) {
    // Taken before the current screen is read and held until the blit returns.
    std::lock_guard lock(VS_PresentLock());
    const VirtualScreen* vs = g_pCurrentVS;
    if (!vs || !vs->pixels) return;
    if (!target) target = g_pVsDC;
    if (!target || vs->header.biBitCount != 32) return;
    left = std::clamp(left, 0, kW);
    right = std::clamp(right, 0, kW);
    top = std::clamp(top, 0, kH);
    bottom = std::clamp(bottom, 0, kH);
    dstX = std::clamp(dstX, 0, kW);
    dstY = std::clamp(dstY, 0, kW);
    // The inclusive rectangle, held to the picture (right and bottom may name 1280 and 720).
    const int w = std::min(right - left + 1, kW - left), h = std::min(bottom - top + 1, kH - top);
    if (w <= 0 || h <= 0) return;
    target->BitBlt(dstX, dstY, w, h, vs->pixels, kStride, left, top);
}

void VS_Clear(VirtualScreen* screen, COLORREF colour) {
    if (!Is32(screen)) return;
    CBuffer view = ViewOf(screen);
    CBuffer::FillRect(kW, view, colour, 0, 0, kH);
}

void VS_DrawIndexed8(VirtualScreen* screen, const RgbQuad* palette, std::span<const uint8_t> pixels, int x, int y,
                     int w, int h) {
    if (!Is32(screen) || w <= 0 || h <= 0 || pixels.size() < static_cast<size_t>(w) * static_cast<size_t>(h)) return;
    if (!palette) palette = screen->palette;
    // Only the visible columns are walked: x = -3 with w = 10 gives i from 3 to 9, landing on
    // screen columns 0 to 6.
    const int i0 = std::max(0, -x), i1 = std::min(w, kW - x);
    const int j0 = std::max(0, -y), j1 = std::min(h, kH - y);
    for (int j = j0; j < j1; ++j) {
        const uint8_t* src = pixels.data() + static_cast<size_t>(j) * w;
        uint8_t* row = screen->pixels + static_cast<size_t>(y + j) * kStride;
        for (int i = i0; i < i1; ++i) {
            const uint8_t index = src[i];
            // Index 0 is transparent and leaves the screen pixel as it was.
            if (index == 0) continue;
            const RgbQuad& c = palette[index];
            uint8_t* p = row + static_cast<size_t>(x + i) * 4;
            p[0] = c.rgbBlue;
            p[1] = c.rgbGreen;
            p[2] = c.rgbRed;
            p[3] = 0;
        }
    }
}

// Any mode other than 0 adds the picture to the screen and ignores alpha. In mode 0, alpha 255
// takes the plain copy and other values the fade.
void VS_DrawImage(VirtualScreen* screen, std::span<const uint8_t> pixels, int w, int h, int x, int y, int mode,
                  int alpha) {
    if (!Is32(screen) || w <= 0 || h <= 0 || pixels.size() < static_cast<size_t>(w) * static_cast<size_t>(h) * 4)
        return;
    CBuffer source;
    source.Create(-1, 0, 0, GetProcessMmxFlag());  // the source view carries the flag
    source.Attach(w, h, 32, const_cast<uint8_t*>(pixels.data()));
    CBuffer dest = ViewOf(screen);
    // The blits cut what lies left of or above the screen and move the source start with it.
    if (mode != 0)
        CBuffer::AddBlt(source, dest, x, y, w, h, 0, 0);
    else if (alpha == 255)
        CBuffer::CopyRect32(source, dest, x, y, w, h, 0, 0);
    else
        CBuffer::FadeBlt(source, dest, x, y, w, h, 0, 0, alpha);
}
