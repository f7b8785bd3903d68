#include "DemoArtStory.h"

#include <cmath>


namespace tools {

DemoCanvas DrawField() {
    constexpr int kW = 1280, kH = 720;
    DemoCanvas c(kW, kH);
    c.VerticalGradient({{0, {6, 10, 30}}, {0.55, {24, 36, 78}}, {0.56, {18, 40, 40}}, {1, {8, 24, 20}}});
    DemoRandom rnd(47);
    for (int i = 0; i < 260; ++i) {
        const double x = rnd.Unit() * kW, y = rnd.Unit() * 380, r = 0.6 + rnd.Unit() * 1.4;
        c.Circle(x, y, r, {240, 244, 255}, 0.35 + rnd.Unit() * 0.6);
    }
    // the far wood and the path through the grass
    c.Below([](double x) { return 400 - 26 * std::sin(x / 140.0) - 12 * std::sin(x / 37.0); }, {10, 22, 26});
    c.Triangle(560, 720, 720, 720, 650, 420, {40, 52, 48}, 0.9);
    // tall grass, darker in front
    for (int layer = 0; layer < 3; ++layer) {
        const Rgb col = Mix({40, 80, 60}, {6, 16, 12}, layer / 2.0);
        for (int i = 0; i < 420; ++i) {
            const double x = rnd.Unit() * kW, y = 440 + layer * 90 + rnd.Unit() * 90;
            const double h = 30 + layer * 30 + rnd.Unit() * 40, lean = rnd.Unit() * 24 - 12;
            c.Line(x, y, x + lean, y - h, 2 + layer, col, 0.85);
        }
    }
    // fireflies
    for (int i = 0; i < 14; ++i) {
        const double x = 120 + rnd.Unit() * 1040, y = 380 + rnd.Unit() * 260;
        c.Glow(x, y, 18, {200, 255, 140}, 0.7);
        c.Circle(x, y, 2.2, {240, 255, 200});
    }
    return c;
}

}  // namespace tools
