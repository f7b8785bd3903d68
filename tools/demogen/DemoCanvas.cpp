/*
 * Rasterises simple shapes, gradients and bitmap text into one buffer of four bytes per pixel. The
 * outlined shapes hand a bounding box and an inside test to Shape, which counts the covered
 * sub-samples and passes the share to Blend; Glow works out its own opacity and calls Blend
 * directly. Blend clips to the picture and composites over the stored pixels, so later calls lie
 * on top. VerticalGradient overwrites the whole buffer and so belongs before other drawing, while
 * Premultiply belongs after it, because Blend reads the stored colours as straight alpha.
 */
#include "DemoCanvas.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace tools {

// t is clamped, so a value outside 0..1 gives one of the end colours; VerticalGradient relies on
// this for rows above its first stop.
Rgb Mix(Rgb a, Rgb b, double t) {
    auto m = [t](uint8_t x, uint8_t y) { return static_cast<uint8_t>(std::lround(x + (y - x) * std::clamp(t, 0.0, 1.0))); };
    return {m(a.r, b.r), m(a.g, b.g), m(a.b, b.b)};
}

DemoCanvas::DemoCanvas(int w, int h, Rgb fill, uint8_t alpha) : m_w(w), m_h(h), m_px(static_cast<size_t>(w) * h * 4) {
    for (size_t i = 0; i < m_px.size(); i += 4) {
        m_px[i] = fill.b;
        m_px[i + 1] = fill.g;
        m_px[i + 2] = fill.r;
        m_px[i + 3] = alpha;
    }
}

void DemoCanvas::Blend(int x, int y, Rgb c, double a) {
    // Turning away zero opacity also keeps oa above 0, which the division below needs.
    if (x < 0 || y < 0 || x >= m_w || y >= m_h || a <= 0) return;
    a = std::min(a, 1.0);
    uint8_t* p = &m_px[(static_cast<size_t>(y) * m_w + x) * 4];
    double da = p[3] / 255.0;
    double oa = a + da * (1 - a);
    auto ch = [&](uint8_t s, uint8_t d) {
        return static_cast<uint8_t>(std::lround(std::clamp((s * a + d * da * (1 - a)) / oa, 0.0, 255.0)));
    };
    p[0] = ch(c.b, p[0]);
    p[1] = ch(c.g, p[1]);
    p[2] = ch(c.r, p[2]);
    p[3] = static_cast<uint8_t>(std::lround(oa * 255));
}

// The box only limits the search: it is rounded out to whole pixels and clipped to the picture, so
// inside must itself reject points just beyond the shape. With 8 of the 16 points inside and
// opacity 0.9, the pixel is blended at 0.45.
void DemoCanvas::Shape(double x0, double y0, double x1, double y1, const std::function<bool(double, double)>& inside,
                       Rgb c, double opacity) {
    int ix0 = std::max(0, static_cast<int>(std::floor(x0))), iy0 = std::max(0, static_cast<int>(std::floor(y0)));
    int ix1 = std::min(m_w - 1, static_cast<int>(std::ceil(x1))), iy1 = std::min(m_h - 1, static_cast<int>(std::ceil(y1)));
    for (int y = iy0; y <= iy1; ++y)
        for (int x = ix0; x <= ix1; ++x) {
            int n = 0;
            for (int sy = 0; sy < 4; ++sy)
                for (int sx = 0; sx < 4; ++sx)
                    if (inside(x + (sx + 0.5) / 4, y + (sy + 0.5) / 4)) ++n;
            if (n) Blend(x, y, c, opacity * n / 16.0);
        }
}

void DemoCanvas::Rect(double x, double y, double w, double h, Rgb c, double opacity) {
    // The far edges are excluded, so a sample on the common edge of two touching boxes is not
    // painted twice.
    Shape(x, y, x + w, y + h, [&](double px, double py) { return px >= x && px < x + w && py >= y && py < y + h; }, c,
          opacity);
}

void DemoCanvas::RoundRect(double x, double y, double w, double h, double r, Rgb c, double opacity) {
    Shape(x, y, x + w, y + h,
          [&](double px, double py) {
              if (px < x || px >= x + w || py < y || py >= y + h) return false;
              // dx and dy tell how far the point lies beyond the inner box that is r smaller on
              // each side; both are 0 in the middle, and only in a corner do both count. With r =
              // 18, a point 4 in from two sides has 14 and 14, and 392 > 324 leaves it out. r
              // should not exceed half the shorter side.
              double dx = std::max({x + r - px, 0.0, px - (x + w - r)});
              double dy = std::max({y + r - py, 0.0, py - (y + h - r)});
              return dx * dx + dy * dy <= r * r;
          },
          c, opacity);
}

void DemoCanvas::Ellipse(double cx, double cy, double rx, double ry, Rgb c, double opacity) {
    Shape(cx - rx, cy - ry, cx + rx, cy + ry,
          [&](double px, double py) {
              double dx = (px - cx) / rx, dy = (py - cy) / ry;
              return dx * dx + dy * dy <= 1;
          },
          c, opacity);
}

void DemoCanvas::Line(double x0, double y0, double x1, double y1, double width, Rgb c, double opacity) {
    double r = width / 2, vx = x1 - x0, vy = y1 - y0, len2 = vx * vx + vy * vy;
    Shape(std::min(x0, x1) - r, std::min(y0, y1) - r, std::max(x0, x1) + r, std::max(y0, y1) + r,
          [&](double px, double py) {
              // t is the nearest place on the segment. Clamping it to the ends makes the round
              // caps, and a segment of no length becomes a dot.
              double t = len2 > 0 ? std::clamp(((px - x0) * vx + (py - y0) * vy) / len2, 0.0, 1.0) : 0.0;
              double dx = px - (x0 + t * vx), dy = py - (y0 + t * vy);
              return dx * dx + dy * dy <= r * r;
          },
          c, opacity);
}

void DemoCanvas::Triangle(double ax, double ay, double bx, double by, double cx, double cy, Rgb c, double opacity) {
    auto side = [](double x0, double y0, double x1, double y1, double px, double py) {
        return (x1 - x0) * (py - y0) - (y1 - y0) * (px - x0);
    };
    Shape(std::min({ax, bx, cx}), std::min({ay, by, cy}), std::max({ax, bx, cx}), std::max({ay, by, cy}),
          [&](double px, double py) {
              double d1 = side(ax, ay, bx, by, px, py), d2 = side(bx, by, cx, cy, px, py), d3 = side(cx, cy, ax, ay, px, py);
              // A point is outside when the edges disagree on its side, so the corners may be
              // given in either turning direction, and points on an edge count as inside.
              bool neg = d1 < 0 || d2 < 0 || d3 < 0, pos = d1 > 0 || d2 > 0 || d3 > 0;
              return !(neg && pos);
          },
          c, opacity);
}

// Needs at least one stop, with positions ascending from 0 at the top row to 1 at the bottom; rows
// past the last stop keep its colour.
void DemoCanvas::VerticalGradient(const std::vector<std::pair<double, Rgb>>& stops) {
    for (int y = 0; y < m_h; ++y) {
        double t = m_h > 1 ? static_cast<double>(y) / (m_h - 1) : 0;
        Rgb c = stops.front().second;
        for (size_t i = 1; i < stops.size(); ++i)
            if (t <= stops[i].first) {
                double span = stops[i].first - stops[i - 1].first;
                // The span can be 0 here only when the first two stops share a position, and then
                // the second colour is taken.
                c = Mix(stops[i - 1].second, stops[i].second, span > 0 ? (t - stops[i - 1].first) / span : 1);
                break;
            } else {
                c = stops[i].second;
            }
        for (int x = 0; x < m_w; ++x) {
            uint8_t* p = &m_px[(static_cast<size_t>(y) * m_w + x) * 4];
            p[0] = c.b, p[1] = c.g, p[2] = c.r, p[3] = 255;
        }
    }
}

void DemoCanvas::Below(const std::function<double(double)>& top, Rgb c, double opacity) {
    // The highest point of the curve is looked for at whole columns only, so the box starts one
    // pixel higher to leave room for a peak between them.
    double lo = m_h;
    for (int x = 0; x < m_w; ++x) lo = std::min(lo, top(x));
    Shape(0, lo - 1, m_w, m_h, [&](double px, double py) { return py >= top(px); }, c, opacity);
}

void DemoCanvas::Glow(double cx, double cy, double r, Rgb c, double opacity) {
    int x0 = static_cast<int>(cx - r), x1 = static_cast<int>(cx + r), y0 = static_cast<int>(cy - r),
        y1 = static_cast<int>(cy + r);
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x) {
            double d = std::hypot(x + 0.5 - cx, y + 0.5 - cy) / r;
            // The fall-off is squared: halfway out, a glow of opacity 0.7 is down to 0.175. Pixels
            // beyond the picture are dropped by Blend.
            if (d < 1) Blend(x, y, c, opacity * (1 - d) * (1 - d));
        }
}

namespace {

// 5x7 glyphs, one row per byte, bit 4 the left column.
struct Glyph {
    char ch;
    std::array<uint8_t, 7> rows;
};
constexpr Glyph kFont[] = {
    {'A', {0x0E, 0x11, 0x11, 0x1F, 0x11, 0x11, 0x11}}, {'B', {0x1E, 0x11, 0x11, 0x1E, 0x11, 0x11, 0x1E}},
    {'C', {0x0E, 0x11, 0x10, 0x10, 0x10, 0x11, 0x0E}}, {'D', {0x1E, 0x11, 0x11, 0x11, 0x11, 0x11, 0x1E}},
    {'E', {0x1F, 0x10, 0x10, 0x1E, 0x10, 0x10, 0x1F}}, {'F', {0x1F, 0x10, 0x10, 0x1E, 0x10, 0x10, 0x10}},
    {'G', {0x0E, 0x11, 0x10, 0x17, 0x11, 0x11, 0x0F}}, {'H', {0x11, 0x11, 0x11, 0x1F, 0x11, 0x11, 0x11}},
    {'I', {0x0E, 0x04, 0x04, 0x04, 0x04, 0x04, 0x0E}}, {'K', {0x11, 0x12, 0x14, 0x18, 0x14, 0x12, 0x11}},
    {'L', {0x10, 0x10, 0x10, 0x10, 0x10, 0x10, 0x1F}}, {'M', {0x11, 0x1B, 0x15, 0x15, 0x11, 0x11, 0x11}},
    {'N', {0x11, 0x19, 0x15, 0x13, 0x11, 0x11, 0x11}}, {'O', {0x0E, 0x11, 0x11, 0x11, 0x11, 0x11, 0x0E}},
    {'P', {0x1E, 0x11, 0x11, 0x1E, 0x10, 0x10, 0x10}}, {'Q', {0x0E, 0x11, 0x11, 0x11, 0x15, 0x12, 0x0D}},
    {'R', {0x1E, 0x11, 0x11, 0x1E, 0x14, 0x12, 0x11}},
    {'S', {0x0F, 0x10, 0x10, 0x0E, 0x01, 0x01, 0x1E}}, {'T', {0x1F, 0x04, 0x04, 0x04, 0x04, 0x04, 0x04}},
    {'U', {0x11, 0x11, 0x11, 0x11, 0x11, 0x11, 0x0E}}, {'V', {0x11, 0x11, 0x11, 0x11, 0x11, 0x0A, 0x04}},
    {'W', {0x11, 0x11, 0x11, 0x15, 0x15, 0x15, 0x0A}}, {'X', {0x11, 0x11, 0x0A, 0x04, 0x0A, 0x11, 0x11}},
    {'Y', {0x11, 0x11, 0x0A, 0x04, 0x04, 0x04, 0x04}}, {'Z', {0x1F, 0x01, 0x02, 0x04, 0x08, 0x10, 0x1F}},
    {'0', {0x0E, 0x11, 0x13, 0x15, 0x19, 0x11, 0x0E}},
    {'1', {0x04, 0x0C, 0x04, 0x04, 0x04, 0x04, 0x0E}}, {'2', {0x0E, 0x11, 0x01, 0x02, 0x04, 0x08, 0x1F}},
    {'3', {0x1F, 0x02, 0x04, 0x02, 0x01, 0x11, 0x0E}}, {'4', {0x02, 0x06, 0x0A, 0x12, 0x1F, 0x02, 0x02}},
    {'5', {0x1F, 0x10, 0x1E, 0x01, 0x01, 0x11, 0x0E}}, {'6', {0x06, 0x08, 0x10, 0x1E, 0x11, 0x11, 0x0E}},
    {'7', {0x1F, 0x01, 0x02, 0x04, 0x08, 0x08, 0x08}}, {'8', {0x0E, 0x11, 0x11, 0x0E, 0x11, 0x11, 0x0E}},
    {'9', {0x0E, 0x11, 0x11, 0x0F, 0x01, 0x02, 0x0C}},
    {'-', {0x00, 0x00, 0x00, 0x1F, 0x00, 0x00, 0x00}}, {'.', {0x00, 0x00, 0x00, 0x00, 0x00, 0x0C, 0x0C}},
    {'?', {0x0E, 0x11, 0x01, 0x02, 0x04, 0x00, 0x04}}, {'Q', {0x0E, 0x11, 0x11, 0x11, 0x15, 0x12, 0x0D}},
};

}  // namespace

void DemoCanvas::Text(double x, double y, std::string_view text, double s, Rgb c, double opacity) {
    for (char ch : text) {
        // A character without a glyph, such as a space, draws nothing but still advances x.
        for (const Glyph& g : kFont)
            if (g.ch == ch)
                for (int row = 0; row < 7; ++row)
                    for (int col = 0; col < 5; ++col)
                        if (g.rows[row] & (0x10 >> col)) Rect(x + col * s, y + row * s, s, s, c, opacity);
        // Five columns and a blank one: with s = 3 the next character starts 18 further on.
        x += 6 * s;
    }
}

// Run it once, as a second pass would darken the colours again. Adding 127 before the division
// rounds to the nearest value; alpha itself is unchanged.
void DemoCanvas::Premultiply() {
    for (size_t i = 0; i < m_px.size(); i += 4)
        for (size_t c = 0; c < 3; ++c) m_px[i + c] = static_cast<uint8_t>((m_px[i + c] * m_px[i + 3] + 127) / 255);
}

}  // namespace tools
