#include "DemoArtWeather.h"

#include "DemoCanvas.h"
#include "ImageEncode.h"

namespace tools {

std::vector<std::byte> DrawFilterOverlay() {
    constexpr int kW = 1280, kH = 720;
    DemoCanvas c(kW, kH, {255, 236, 214}, 26);  // a warm haze
    DemoRandom rnd(2821);
    // Each light is drawn at its place and at its copies one picture away, so the pattern
    // joins without a seam when the overlay repeats it.
    auto wrapped = [&](double x, double y, double r, auto paint) {
        for (int dx = -1; dx <= 1; ++dx)
            for (int dy = -1; dy <= 1; ++dy) {
                const double cx = x + dx * kW, cy = y + dy * kH;
                if (cx + r < 0 || cx - r > kW || cy + r < 0 || cy - r > kH) continue;
                paint(cx, cy, r);
            }
    };
    for (int i = 0; i < 18; ++i) {
        const double x = rnd.Unit() * kW, y = rnd.Unit() * kH, r = 140 + rnd.Unit() * 180;
        const Rgb tint = i % 3 == 0 ? Rgb{255, 170, 200} : Rgb{255, 222, 170};
        wrapped(x, y, r, [&](double cx, double cy, double rr) { c.Glow(cx, cy, rr, tint, 0.38); });
    }
    return EncodeAbm32(kW, kH, c.Bgra());
}

}  // namespace tools
