#pragma once
#include <cstdint>
#include <functional>
#include <string_view>
#include <vector>

// A small painter for the demo game's pictures: straight-alpha B, G, R, A pixels, top row first,
// shapes given by an inside test and smoothed by 4x4 sub-samples. Everything is deterministic
// (no clock, no global random state), so every build draws the same bytes.
namespace tools {

struct Rgb {
    uint8_t r = 0, g = 0, b = 0;
};

Rgb Mix(Rgb a, Rgb b, double t);

class DemoCanvas {
public:
    DemoCanvas(int w, int h, Rgb fill = {}, uint8_t alpha = 0);

    int Width() const { return m_w; }
    int Height() const { return m_h; }
    const std::vector<uint8_t>& Bgra() const { return m_px; }

    // Paints colour at opacity over every pixel of the box (x0, y0)-(x1, y1) as far as inside
    // covers it (inside is asked at sub-pixel points, in pixel coordinates).
    void Shape(double x0, double y0, double x1, double y1, const std::function<bool(double, double)>& inside, Rgb c,
               double opacity = 1.0);
    void Rect(double x, double y, double w, double h, Rgb c, double opacity = 1.0);
    void RoundRect(double x, double y, double w, double h, double r, Rgb c, double opacity = 1.0);
    void Ellipse(double cx, double cy, double rx, double ry, Rgb c, double opacity = 1.0);
    void Circle(double cx, double cy, double r, Rgb c, double opacity = 1.0) { Ellipse(cx, cy, r, r, c, opacity); }
    // A thick segment with round ends.
    void Line(double x0, double y0, double x1, double y1, double width, Rgb c, double opacity = 1.0);
    // A triangle.
    void Triangle(double ax, double ay, double bx, double by, double cx, double cy, Rgb c, double opacity = 1.0);
    // Vertical gradient over the whole picture, opaque.
    void VerticalGradient(const std::vector<std::pair<double, Rgb>>& stops);
    // Fills everything below the curve y = top(x), opaque colour.
    void Below(const std::function<double(double)>& top, Rgb c, double opacity = 1.0);
    // A soft round glow: opacity falls from the centre to the radius.
    void Glow(double cx, double cy, double r, Rgb c, double opacity);
    // Upper-case letters, digits and a few signs of a 5x7 pixel font, each font pixel s x s.
    void Text(double x, double y, std::string_view text, double s, Rgb c, double opacity = 1.0);
    static double TextWidth(std::string_view text, double s) { return static_cast<double>(text.size()) * 6 * s - s; }

    // Blends one pixel (straight alpha over).
    void Blend(int x, int y, Rgb c, double a);
    // Multiplies each pixel's colour by its alpha: a picture for the additive and subtractive
    // blends, which take the colour as it is and leave the alpha aside, fades out by its colour.
    void Premultiply();

private:
    int m_w, m_h;
    std::vector<uint8_t> m_px;
};

// The engine's own generator form: s = s * 214013 + 2531011, value (s >> 16) & 0x7FFF.
class DemoRandom {
public:
    explicit DemoRandom(uint32_t seed) : m_s(seed) {}
    int Next() {
        m_s = m_s * 214013u + 2531011u;
        return static_cast<int>((m_s >> 16) & 0x7FFF);
    }
    double Unit() { return Next() / 32768.0; }

private:
    uint32_t m_s;
};

}  // namespace tools
