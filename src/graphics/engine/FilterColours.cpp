// Colour filters: in-place recolouring of B, G, R with shifts only (no tables, no division).
#include "graphics/engine/FilterColours.h"

#include <algorithm>
#include <cstdint>

#include "graphics/engine/EngineBlitViews.h"

namespace {

// Calls f(B, G, R) for every pixel of the held rectangle; f rewrites its three references.
template <class F>
void ForPixels(CBuffer& view, int width, int rows, F f) {
    // Pixels are stepped four bytes at a time, so a view of another depth is left as it is.
    if (!view.Is32()) return;
    // Only the upper bounds are held here; a zero or negative width or row count just runs no
    // loop.
    width = std::min(width, view.Width());
    rows = std::min(rows, view.Height());
    for (int y = 0; y < rows; ++y) {
        uint8_t* p = view.Row(y);
        for (int x = 0; x < width; ++x, p += 4) {
            // Widened to int so that products such as 255 * 192 fit. The casts back do not clamp,
            // so f must leave each channel within 0 to 255.
            int b = p[0], g = p[1], r = p[2];
            f(b, g, r);
            p[0] = static_cast<uint8_t>(b);
            p[1] = static_cast<uint8_t>(g);
            p[2] = static_cast<uint8_t>(r);
        }
    }
}

// The weights add up to 256, so white stays 255 (255 * 256 >> 8) and no clamp is needed.
int Grey(int b, int g, int r) { return (28 * b + 151 * g + 77 * r) >> 8; }

}  // namespace

void FilterSepia(CBuffer& view, int width, int rows) {
    ForPixels(view, width, rows, [](int& b, int& g, int& r) {
        const int y = Grey(b, g, r);
        // Grey 200 becomes B 157 (200 - 43), G 194 (200 - 6) and R 210 (200 + 10).
        b = y - (y * 56 >> 8);
        g = y - (y * 8 >> 8);
        r = y + ((255 - y) * 48 >> 8);
    });
}

void FilterTone3(CBuffer& view, int width, int rows) {
    ForPixels(view, width, rows, [](int& b, int& g, int&) {
        // Takes off about a fifth: 255 loses 13005 >> 8 = 50 and becomes 205.
        b -= b * 51 >> 8;
        g -= g * 51 >> 8;
    });
}

void FilterTone4(CBuffer& view, int width, int rows) {
    ForPixels(view, width, rows, [](int& b, int& g, int& r) {
        // Moves blue an eighth of the way to 255, so it cannot overshoot: 0 becomes 31 and 255
        // stays.
        b += (255 - b) >> 3;
        g -= g >> 2;
        r -= r >> 2;
    });
}

void FilterNegative(CBuffer& view, int width, int rows) {
    ForPixels(view, width, rows, [](int& b, int& g, int& r) {
        b = 255 - b;
        g = 255 - g;
        r = 255 - r;
    });
}

void FilterTone6(CBuffer& view, int width, int rows) {
    ForPixels(view, width, rows, [](int&, int& g, int& r) {
        g -= g * 80 >> 8;
        // Scaling the distance to 255 keeps the sum in range: 100 gains 155 * 96 >> 8 = 58.
        r += (255 - r) * 96 >> 8;
    });
}

void FilterTone7(CBuffer& view, int width, int rows) {
    ForPixels(view, width, rows, [](int& b, int& g, int& r) {
        b -= b * 96 >> 8;
        g += (255 - g) * 32 >> 8;
        r -= r * 96 >> 8;
    });
}

void FilterTone8(CBuffer& view, int width, int rows) {
    ForPixels(view, width, rows, [](int& b, int& g, int& r) {
        b -= b * 192 >> 8;
        g -= g * 192 >> 8;
        r += (255 - r) * 32 >> 8;
    });
}

void FilterMono(CBuffer& view, int width, int rows) {
    // Grey takes its arguments by value and is computed before the three channels are overwritten.
    ForPixels(view, width, rows, [](int& b, int& g, int& r) { b = g = r = Grey(b, g, r); });
}

void FilterByNumber(int number, CBuffer& view, int width, int rows) {
    switch (number) {
        case 2: FilterSepia(view, width, rows); break;
        case 3: FilterTone3(view, width, rows); break;
        case 4: FilterTone4(view, width, rows); break;
        case 5: FilterNegative(view, width, rows); break;
        case 6: FilterTone6(view, width, rows); break;
        case 7: FilterTone7(view, width, rows); break;
        case 8: FilterTone8(view, width, rows); break;
        default: FilterMono(view, width, rows); break;
    }
}

void FilterPixelBlock(int number, std::span<uint8_t> pixels, int width, int rows) {
    // Also keeps rowBytes above zero for the division below.
    if (width <= 0 || rows <= 0) return;
    const size_t rowBytes = static_cast<size_t>(width) * 4;
    // An incomplete last row is left out: with width 100, 1000 bytes hold 2 rows of 400.
    rows = static_cast<int>(std::min<size_t>(static_cast<size_t>(rows), pixels.size() / rowBytes));
    if (rows <= 0) return;
    CBuffer view;
    engineblit::AimView(view, width, rows, pixels.data());
    FilterByNumber(number, view, width, rows);
}
