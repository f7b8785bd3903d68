#include "ResourceArt.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>

#include "ImageEncode.h"

namespace tools {

namespace {

constexpr int kSub = 4;  // 4x4 samples a pixel

// Coverage 0..1 of each pixel of a w x h picture by the shape inside(x, y) (pixel units).
std::vector<float> Cover(int w, int h, const std::function<bool(double, double)>& inside) {
    std::vector<float> c(static_cast<size_t>(w) * h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            int n = 0;
            for (int sy = 0; sy < kSub; ++sy)
                for (int sx = 0; sx < kSub; ++sx)
                    n += inside(x + (sx + 0.5) / kSub, y + (sy + 0.5) / kSub) ? 1 : 0;
            c[static_cast<size_t>(y) * w + x] = static_cast<float>(n) / (kSub * kSub);
        }
    return c;
}

std::vector<std::byte> Glyph(const std::function<bool(double, double)>& inside) {
    const int s = 88;
    const auto c = Cover(s, s, inside);
    std::vector<uint8_t> idx(c.size());
    for (size_t i = 0; i < c.size(); ++i) idx[i] = static_cast<uint8_t>(std::lround(c[i] * 255));
    const auto grey = GreyPalette();
    return EncodePackedDib8(s, s, idx, std::span<const uint8_t, 1024>(grey.data(), 1024));
}

bool Heart(double x, double y) {
    // The classic implicit heart (x^2 + y^2 - 1)^3 - x^2 y^3 <= 0, y upward.
    const double u = (x - 44) / 34.0, v = (40 - y) / 34.0;
    const double a = u * u + v * v - 1;
    return a * a * a - u * u * v * v * v <= 0;
}

bool Star(double x, double y) {
    // Five-pointed star: inside when the polar radius is under the star's outline.
    const double u = x - 44, v = y - 46;
    const double r = std::hypot(u, v);
    const double pi = 3.14159265358979;
    double t = std::atan2(u, -v);  // 0 points up
    const double sector = 2 * pi / 5;
    t = std::fmod(std::fmod(t, sector) + sector, sector) - sector / 2;  // -36..36 degrees
    const double outer = 40, inner = 16;
    // Straight edge between the tip (angle 0, outer) and the notch (36 degrees, inner).
    const double tx = 0, ty = outer, nx = inner * std::sin(sector / 2), ny = inner * std::cos(sector / 2);
    const double px = r * std::sin(std::fabs(t)), py = r * std::cos(t);
    // Which side of the edge from tip to notch.
    return (nx - tx) * (py - ty) - (ny - ty) * (px - tx) <= 0;
}

// B, G, R, A picture from a coverage map, one colour.
void Paint(std::vector<uint8_t>& bgra, size_t at, const std::vector<float>& cover, uint8_t r, uint8_t g, uint8_t b,
           float opacity) {
    for (size_t i = 0; i < cover.size(); ++i) {
        const uint8_t a = static_cast<uint8_t>(std::lround(std::clamp(cover[i] * opacity, 0.0f, 1.0f) * 255));
        uint8_t* o = bgra.data() + (at + i) * 4;
        if (a == 0) continue;
        o[0] = b;
        o[1] = g;
        o[2] = r;
        o[3] = a;
    }
}

std::vector<std::byte> Snow(int s) {
    const double c = s / 2.0, rad = s * 0.42;
    std::vector<float> cover(static_cast<size_t>(s) * s);
    for (int y = 0; y < s; ++y)
        for (int x = 0; x < s; ++x) {
            const double d = std::hypot(x + 0.5 - c, y + 0.5 - c) / rad;
            cover[static_cast<size_t>(y) * s + x] = static_cast<float>(std::clamp(1.0 - d * d, 0.0, 1.0));
        }
    std::vector<uint8_t> bgra(cover.size() * 4);
    Paint(bgra, 0, cover, 255, 255, 255, 1.0f);
    return EncodeAbm32(s, s, bgra);
}

std::vector<std::byte> Rain(int w, int h) {
    // A thin streak from the top right to the bottom left, fading in towards its head.
    std::vector<float> cover(static_cast<size_t>(w) * h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const double t = (y + 0.5) / h;
            const double cx = w * 0.75 - t * w * 0.5;
            const double d = std::fabs(x + 0.5 - cx);
            const double core = std::clamp(1.2 - d, 0.0, 1.0);
            cover[static_cast<size_t>(y) * w + x] = static_cast<float>(core * (0.25 + 0.75 * t));
        }
    std::vector<uint8_t> bgra(cover.size() * 4);
    Paint(bgra, 0, cover, 200, 220, 255, 0.8f);
    return EncodeAbm32(w, h, bgra);
}

std::vector<std::byte> Petals(int s) {
    // A petal (a pointed ellipse) turning a sixteenth of a turn each frame, narrowing as it
    // tumbles; frames one below the other.
    const int frames = 16;
    std::vector<uint8_t> bgra(static_cast<size_t>(s) * s * frames * 4);
    for (int f = 0; f < frames; ++f) {
        const double ang = f * 3.14159265358979 / 8;
        const double squash = 0.35 + 0.65 * std::fabs(std::cos(ang / 2));
        const double c = s / 2.0, ra = s * 0.45, rb = s * 0.22 * squash;
        const auto cover = Cover(s, s, [&](double x, double y) {
            const double u = x - c, v = y - c;
            const double p = u * std::cos(ang) + v * std::sin(ang);
            const double q = -u * std::sin(ang) + v * std::cos(ang);
            const double taper = 1.0 - 0.5 * std::max(0.0, p / ra);
            return (p * p) / (ra * ra) + (q * q) / (rb * rb * taper * taper) <= 1.0;
        });
        Paint(bgra, static_cast<size_t>(s) * s * f, cover, 255, 170, 200, 0.95f);
    }
    return EncodeAbm32(s, s * frames, bgra);
}

}  // namespace

std::vector<ResourceItem> DrawProgramResources() {
    std::vector<ResourceItem> out;
    out.push_back({"FONT00", "BITMAP", Glyph(Heart)});
    out.push_back({"FONT01", "BITMAP", Glyph(Star)});
    out.push_back({"SNOW01", "IMG", Snow(16)});
    out.push_back({"SNOW02", "IMG", Snow(24)});
    out.push_back({"RAIN01", "IMG", Rain(16, 64)});
    out.push_back({"RAIN02", "IMG", Rain(24, 128)});
    out.push_back({"HANA01", "IMG", Petals(16)});
    out.push_back({"HANA02", "IMG", Petals(24)});
    return out;
}

}  // namespace tools
