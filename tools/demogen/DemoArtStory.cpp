/*
 * Composes two pictures, each function laying shapes on its own DemoCanvas from back to front and
 * returning it. Shapes blend over what is already there, so the order of calls is the depth of the
 * scene. The field starts from an opaque gradient, the menu frame from a transparent canvas whose
 * unpainted part stays clear.
 */
#include "DemoArtStory.h"

#include <cmath>


namespace tools {

DemoCanvas DrawField() {
    constexpr int kW = 1280, kH = 720;
    DemoCanvas c(kW, kH);
    c.VerticalGradient({{0, {6, 10, 30}}, {0.55, {24, 36, 78}}, {0.56, {18, 40, 40}}, {1, {8, 24, 20}}});
    // One seeded sequence feeds all the scatter below, so adding or dropping a single Unit call
    // moves everything drawn after it.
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
        // The mix is 0, 0.5 and 1 for the three layers; the middle one gets {23, 48, 36}.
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

DemoCanvas DrawMenuFrame() {
    constexpr int kW = 620, kH = 330, kPanelTop = 112;
    DemoCanvas c(kW, kH);
    c.RoundRect(0, kPanelTop, kW, kH - kPanelTop, 18, {12, 16, 40}, 0.8);
    // The next panel covers this lighter one from 9 pixels in, leaving a 3-pixel rim as the border
    // line.
    c.RoundRect(6, kPanelTop + 6, kW - 12, kH - kPanelTop - 12, 14, {150, 170, 230}, 0.35);
    c.RoundRect(9, kPanelTop + 9, kW - 18, kH - kPanelTop - 18, 12, {12, 16, 40}, 0.9);
    // a small constellation in the corner, the menus' own mark
    const double pts[4][2] = {{530, 262}, {556, 280}, {582, 270}, {570, 302}};
    for (int i = 0; i < 3; ++i) c.Line(pts[i][0], pts[i][1], pts[i + 1][0], pts[i + 1][1], 1.5, {150, 170, 230}, 0.6);
    for (const auto& p : pts) c.Circle(p[0], p[1], 3, {255, 230, 150}, 0.9);
    return c;
}

}  // namespace tools
