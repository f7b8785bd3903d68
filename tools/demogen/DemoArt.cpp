// ixa-demoart OUT_DIR: draws the demo game's pictures in code and writes them in the graphic
// formats the engine loads (run by the build; the files then go into GRP.AOS).
//   24-bit BMP backgrounds and logos, channel-coded (format 32) sprites and window parts, an
//   index-coded (format -8) sprite, a packed .cmp background and a rule image.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "DemoArtConfig.h"
#include "DemoArtEndMusic.h"
#include "DemoArtGallery.h"
#include "DemoArtLipSync.h"
#include "DemoArtSave.h"
#include "DemoArtStigma.h"
#include "DemoArtStory.h"
#include "DemoArtWeather.h"
#include "DemoCanvas.h"
#include "DemoFiles.h"
#include "HuffPack.h"
#include "ImageEncode.h"

namespace fs = std::filesystem;
using tools::DemoCanvas;
using tools::DemoRandom;
using tools::Rgb;

namespace {

// Size of a full-screen picture. Most drawing code below uses plain coordinates for 1280 x 720
// (640 is the middle column), so changing these two alone would not move the figures in the
// scenes.
constexpr int kW = 1280, kH = 720;
const double kPi = std::acos(-1.0);

// Sticky failure mark: Write and main set it and nothing clears it, so one failed file is enough
// to make main return 1.
bool g_failed = false;

// Reports a failure and returns normally, so the remaining pictures are still written and a single
// run names each file this function could not write.
void Write(const fs::path& dir, const std::string& name, const std::vector<std::byte>& data) {
    if (!tools::WriteDemoFile(dir / name, data)) {
        std::fprintf(stderr, "ixa-demoart: cannot write %s\n", (dir / name).string().c_str());
        g_failed = true;
    }
}

// 24-bit BMP has no alpha channel, so this suits only canvases that are covered completely;
// pictures with see-through parts go through Abm32.
std::vector<std::byte> Bmp24(const DemoCanvas& c) { return tools::EncodeBmp24(c.Width(), c.Height(), c.Bgra()); }
std::vector<std::byte> Abm32(const DemoCanvas& c) { return tools::EncodeAbm32(c.Width(), c.Height(), c.Bgra()); }

// Scatters `count` stars between the top edge and `maxY`. The generator is built here from the
// seed, so a sky does not depend on what was drawn before it. Each star takes its numbers in the
// order x, y, radius, opacity; an extra draw inside the loop would shift all later stars.
void Stars(DemoCanvas& c, uint32_t seed, int count, double maxY) {
    DemoRandom rnd(seed);
    for (int i = 0; i < count; ++i) {
        double x = rnd.Unit() * kW, y = rnd.Unit() * maxY, r = 0.6 + rnd.Unit() * 1.6;
        double a = 0.4 + rnd.Unit() * 0.6;
        c.Circle(x, y, r, {255, 250, 230}, a);
        // With Unit between 0 and 1 the radius runs from 0.6 to 2.2, so only about the largest
        // fifth of the stars get a halo.
        if (r > 1.9) c.Glow(x, y, r * 5, {200, 210, 255}, 0.35);
    }
}

// Returns the y of a ridge at column x. Rows count downwards, so subtracting lifts the hill. A
// broad wave covers 0.6 of a period over the screen and a ripple a quarter as high repeats about
// every 609 pixels. The result stays within base plus or minus 1.25 * amp: base 600 and amp 50
// give 537.5 to 662.5.
double HillTop(double x, double base, double amp, double phase) {
    return base - amp * std::sin(x / kW * kPi * 1.2 + phase) - amp * 0.25 * std::sin(x / 97.0 + phase * 3);
}

// --- logos ---------------------------------------------------------------------------------

DemoCanvas DrawLogo1() {
    DemoCanvas c(kW, kH, {10, 14, 32}, 255);
    c.Glow(640, 330, 260, {60, 90, 170}, 0.6);
    c.Circle(640, 330, 110, {235, 240, 255});
    // Uses the canvas colour to bite into the moon, so it must come after it. The disc reaches 40
    // pixels beyond the moon's edge and blanks the glow there too.
    c.Circle(680, 300, 100, {10, 14, 32});  // a crescent
    for (int i = 0; i < 5; ++i) {
        // `a` points at a tip of the star, starting straight up and stepping 72 degrees; `b` is
        // the notch 36 degrees further on. For i = 0 the tip is (600, 320) and the notch about
        // (609, 347). The second triangle mirrors the first to the notch on the other side, and
        // together they fill one point of the star.
        double a = -kPi / 2 + i * 2 * kPi / 5, b = a + kPi / 5;
        c.Triangle(600, 360, 600 + 40 * std::cos(a), 360 + 40 * std::sin(a), 600 + 16 * std::cos(b),
                   360 + 16 * std::sin(b), {255, 220, 120});
        c.Triangle(600, 360, 600 + 40 * std::cos(a), 360 + 40 * std::sin(a), 600 + 16 * std::cos(a - kPi / 5),
                   360 + 16 * std::sin(a - kPi / 5), {255, 220, 120});
    }
    const char* name = "IXA WORKS";
    c.Text(640 - DemoCanvas::TextWidth(name, 8) / 2, 500, name, 8, {220, 228, 255});
    return c;
}

DemoCanvas DrawLogo2() {
    DemoCanvas c(kW, kH, {250, 248, 242}, 255);
    c.RoundRect(340, 240, 600, 180, 30, {40, 60, 110});
    const char* t1 = "OPEN RUNTIME";
    c.Text(640 - DemoCanvas::TextWidth(t1, 6) / 2, 290, t1, 6, {250, 248, 242});
    const char* t2 = "DEMO";
    c.Text(640 - DemoCanvas::TextWidth(t2, 6) / 2, 350, t2, 6, {255, 210, 110});
    return c;
}

// --- backgrounds ---------------------------------------------------------------------------

DemoCanvas DrawTitle() {
    DemoCanvas c(kW, kH);
    c.VerticalGradient({{0, {8, 10, 40}}, {0.6, {40, 40, 100}}, {1, {90, 70, 120}}});
    // The ridge drawn below can rise no higher than 600 - 62.5 = 537.5, so with a limit of 520 the
    // hill hides none of the star centres.
    Stars(c, 7, 260, 520);
    c.Line(900, 80, 1120, 170, 3, {255, 255, 240}, 0.8);
    c.Glow(1120, 170, 30, {255, 240, 200}, 0.7);
    c.Line(300, 140, 420, 190, 2, {255, 255, 240}, 0.6);
    c.Below([](double x) { return HillTop(x, 600, 50, 0.3); }, {20, 24, 40});
    const char* t = "HOSHIHIROI";
    // The shadow goes 4 pixels right and down and has to be drawn first, or it would darken the
    // title itself.
    c.Text(640 - DemoCanvas::TextWidth(t, 10) / 2 + 4, 164, t, 10, {0, 0, 20}, 0.6);
    c.Text(640 - DemoCanvas::TextWidth(t, 10) / 2, 160, t, 10, {255, 236, 180});
    return c;
}

DemoCanvas DrawHill() {
    DemoCanvas c(kW, kH);
    c.VerticalGradient({{0, {60, 60, 140}}, {0.45, {230, 120, 90}}, {0.7, {255, 200, 120}}, {1, {255, 220, 160}}});
    c.Glow(900, 470, 240, {255, 230, 150}, 0.8);
    c.Circle(900, 470, 46, {255, 245, 200});
    // The far ridge comes before the near one, which covers its lower part.
    c.Below([](double x) { return HillTop(x, 560, 40, 1.7); }, {90, 70, 90});
    c.Below([](double x) { return HillTop(x, 620, 60, 0.4); }, {50, 80, 50});
    // the little observatory on the ridge
    c.Rect(180, 430, 120, 110, {220, 214, 200});
    // The dome is centred on the top edge of the wall, so its lower half overlaps the wall; the
    // slit and the door follow because they lie on top of these shapes. The wall's foot at y 540
    // is below the far ridge, which is near 524 here, so the building does not float.
    c.Ellipse(240, 430, 64, 54, {200, 200, 210});
    c.Rect(232, 380, 18, 50, {60, 60, 80});
    c.Rect(226, 480, 28, 60, {90, 60, 50});
    DemoRandom rnd(11);
    for (int i = 0; i < 300; ++i) {
        double x = rnd.Unit() * kW, y = 640 + rnd.Unit() * 80;
        // A blade of grass: its root is at (x, y), its tip 10 to 24 pixels higher and up to 3
        // pixels to either side.
        c.Line(x, y, x + rnd.Unit() * 6 - 3, y - 10 - rnd.Unit() * 14, 2, {70, 110, 60}, 0.8);
    }
    return c;
}

DemoCanvas DrawRoom() {
    DemoCanvas c(kW, kH);
    // The stops at 0.7 and 0.71 are almost together, which turns the gradient into a nearly hard
    // edge between wall and floor at about y 504 to 511.
    c.VerticalGradient({{0, {200, 186, 160}}, {0.7, {180, 160, 130}}, {0.71, {120, 90, 70}}, {1, {100, 74, 58}}});
    // window with the evening outside
    c.Rect(760, 120, 380, 280, {90, 70, 60});
    // The pane is 10 pixels smaller than the frame on each side. The two bars that follow cross at
    // its middle: 946 + 4 = 770 + 180 and 256 + 4 = 130 + 130.
    c.Rect(770, 130, 360, 260, {240, 150, 110});
    c.Rect(770, 130, 360, 90, {120, 100, 170});
    c.Rect(946, 130, 8, 260, {90, 70, 60});
    c.Rect(770, 256, 360, 8, {90, 70, 60});
    // shelf of books
    c.Rect(120, 140, 420, 20, {110, 80, 60});
    c.Rect(120, 300, 420, 20, {110, 80, 60});
    DemoRandom rnd(5);
    // The header has no step because each book moves x on by its own width plus a gap of 3. A book
    // is at least 18 wide, so x always advances and the loop ends.
    for (double x = 130; x < 520;) {
        double w = 18 + rnd.Unit() * 20, h = 100 + rnd.Unit() * 36;
        // The largest channel values are 229, 179 and 199, so they fit in a byte.
        Rgb col{static_cast<uint8_t>(80 + rnd.Next() % 150), static_cast<uint8_t>(60 + rnd.Next() % 120),
                static_cast<uint8_t>(60 + rnd.Next() % 140)};
        // Books stand on the lower board at y 300. The tallest, 136, reaches up to y 164 and stays
        // clear of the upper board, which ends at 160.
        c.Rect(x, 300 - h, w, h, col);
        x += w + 3;
    }
    // the desk and a star chart
    c.Rect(80, 480, 700, 30, {130, 90, 60});
    c.Rect(110, 510, 24, 200, {110, 76, 50});
    c.Rect(720, 510, 24, 200, {110, 76, 50});
    c.Rect(300, 440, 260, 44, {230, 226, 210});
    for (int i = 0; i < 7; ++i) c.Circle(320 + i * 36, 452 + (i % 3) * 9, 3, {40, 50, 110});
    return c;
}

DemoCanvas DrawNight() {
    DemoCanvas c(kW, kH);
    c.VerticalGradient({{0, {4, 6, 24}}, {0.7, {20, 30, 70}}, {1, {40, 50, 90}}});
    Stars(c, 23, 420, 600);
    // A second generator for the shooting stars, so changing the number of fixed stars leaves the
    // trails where they are.
    DemoRandom rnd(31);
    for (int i = 0; i < 9; ++i) {
        double x = 200 + rnd.Unit() * 900, y = 40 + rnd.Unit() * 260, len = 80 + rnd.Unit() * 140;
        // Trails fall to the right at a slope of 0.4, and the glow sits on the lower end as the
        // head.
        c.Line(x, y, x + len, y + len * 0.4, 2.5, {255, 255, 235}, 0.7);
        c.Glow(x + len, y + len * 0.4, 14, {255, 250, 220}, 0.8);
    }
    c.Below([](double x) { return HillTop(x, 640, 30, 2.2); }, {10, 14, 24});
    // The same observatory as in DrawHill, with equal x and size but 130 pixels lower, so the two
    // scenes must be changed together to stay the same place.
    c.Rect(180, 560, 120, 110, {30, 32, 44});
    c.Ellipse(240, 560, 64, 54, {34, 36, 50});
    return c;
}

DemoCanvas DrawPast() {
    DemoCanvas c(kW, kH);
    c.VerticalGradient({{0, {120, 180, 240}}, {0.6, {200, 230, 250}}, {1, {230, 240, 250}}});
    c.Circle(200, 120, 50, {255, 250, 220});
    for (int i = 0; i < 4; ++i) {
        double x = 400 + i * 220, y = 110 + (i % 2) * 50;
        c.Ellipse(x, y, 70, 26, {255, 255, 255}, 0.9);
        c.Ellipse(x + 40, y - 14, 46, 24, {255, 255, 255}, 0.9);
    }
    c.Below([](double x) { return HillTop(x, 520, 30, 0.9); }, {110, 180, 90});
    DemoRandom rnd(77);
    for (int i = 0; i < 120; ++i) {
        // The ridge never dips below 520 + 37.5 = 557.5, so flowers starting at 560 have their
        // centres on the meadow.
        double x = rnd.Unit() * kW, y = 560 + rnd.Unit() * 160;
        Rgb col = rnd.Next() % 2 ? Rgb{255, 240, 120} : Rgb{255, 255, 255};
        c.Circle(x, y, 4 + rnd.Unit() * 3, col);
    }
    return c;
}

// --- characters ----------------------------------------------------------------------------

struct Look {
    // The colours and features that tell one figure from another. Main fills it by position, so
    // the order of the fields matters.
    Rgb hair, dress, trim;
    bool longHair;
    int expression;  // 0 calm smile, 1 surprised, 2 gentle
};

// Paints a figure from back to front, mirrored about x 180. The expression changes only the eyes
// and the mouth, so pictures of one Look line up exactly everywhere else and can be swapped
// without the body jumping.
DemoCanvas DrawPerson(const Look& k) {
    const int w = 360, h = 600;
    DemoCanvas c(w, h);
    const Rgb skin{255, 224, 200};
    // Long hair is painted before everything else, so that the body and head cover it and only the
    // sides show.
    if (k.longHair) c.RoundRect(95, 100, 170, 260, 60, k.hair);
    // body and dress
    c.Triangle(180, 250, 60, 600, 300, 600, k.dress);
    c.RoundRect(120, 240, 120, 120, 30, k.dress);
    c.Line(130, 262, 230, 262, 10, k.trim);
    c.Rect(168, 214, 24, 40, skin);
    // arms
    c.Line(126, 270, 96, 450, 26, k.dress);
    c.Line(234, 270, 264, 450, 26, k.dress);
    c.Circle(96, 456, 14, skin);
    c.Circle(264, 456, 14, skin);
    // head
    c.Ellipse(180, 150, 72, 84, skin);
    // The hair cap reaches down to y 152 and overlaps the tops of the eyes, which is why the face
    // is drawn after it.
    c.Ellipse(180, 96, 82, 56, k.hair);
    c.Triangle(110, 100, 150, 100, 118, 170, k.hair);
    c.Triangle(250, 100, 210, 100, 242, 170, k.hair);
    // face
    const Rgb eye{50, 40, 70};
    // Half the height of an eye: wide open at 13, nearly shut at 4, otherwise 9. Values other than
    // 1 and 2 count as the calm face.
    double eh = k.expression == 1 ? 13 : (k.expression == 2 ? 4 : 9);
    c.Ellipse(154, 156, 8, eh, eye);
    c.Ellipse(206, 156, 8, eh, eye);
    c.Circle(151, 152, 2.5, {255, 255, 255});
    c.Circle(203, 152, 2.5, {255, 255, 255});
    c.Ellipse(140, 184, 12, 6, {255, 170, 170}, 0.6);
    c.Ellipse(220, 184, 12, 6, {255, 170, 170}, 0.6);
    if (k.expression == 1)
        c.Ellipse(180, 200, 8, 10, {160, 60, 70});
    else
        c.Shape(164, 192, 196, 206,
                [](double x, double y) {
                    // Scales the point so that an ellipse 15 wide and 10 high, centred at (180,
                    // 194), becomes the unit circle.
                    double dx = (x - 180) / 15, dy = (y - 194) / 10;
                    // Keeps the lower half of that ellipse and cuts out a flatter one 10 / 2.2 =
                    // 4.5 high, which leaves a smile tapering at both ends. In the middle column
                    // it runs from about y 198.5 to 204.
                    return dy > 0 && dx * dx + dy * dy <= 1 && dx * dx + (dy * 2.2) * (dy * 2.2) >= 1;
                },
                {160, 60, 70});
    return c;
}

// The cat: a palette picture with its own alpha (format -8).
std::vector<std::byte> DrawCat() {
    const int w = 160, h = 140;
    DemoCanvas c(w, h);
    const Rgb fur{70, 66, 80}, inner{240, 170, 180}, eye{250, 220, 90};
    c.Ellipse(80, 100, 56, 36, fur);
    c.Circle(80, 58, 34, fur);
    c.Triangle(50, 40, 58, 8, 74, 32, fur);
    c.Triangle(110, 40, 102, 8, 86, 32, fur);
    c.Triangle(56, 36, 60, 16, 70, 32, inner);
    c.Triangle(104, 36, 100, 16, 90, 32, inner);
    c.Line(132, 110, 150, 60, 10, fur);
    c.Ellipse(68, 56, 6, 8, eye);
    c.Ellipse(92, 56, 6, 8, eye);
    c.Ellipse(68, 56, 2, 6, {20, 20, 20});
    c.Ellipse(92, 56, 2, 6, {20, 20, 20});
    c.Triangle(76, 68, 84, 68, 80, 73, inner);
    // palette: the few colours of the drawing; each pixel takes its nearest entry
    const std::vector<Rgb> colours{{0, 0, 0}, fur, inner, eye, {20, 20, 20}};
    // 256 entries of four bytes in B, G, R order. The fourth byte stays 0, since transparency
    // travels in the separate alpha plane.
    std::vector<uint8_t> palette(1024, 0);
    for (size_t i = 0; i < colours.size(); ++i) {
        palette[i * 4] = colours[i].b;
        palette[i * 4 + 1] = colours[i].g;
        palette[i * 4 + 2] = colours[i].r;
    }
    std::vector<uint8_t> idx(static_cast<size_t>(w) * h), alpha(idx.size());
    const auto& px = c.Bgra();
    for (size_t i = 0; i < idx.size(); ++i) {
        alpha[i] = px[i * 4 + 3];
        // The start value is far above the largest possible distance, 3 * 255 = 765, so the first
        // entry tested is always taken.
        int best = 0, bestD = 1 << 30;
        // Starts at 1 because entry 0 is kept for fully transparent pixels; a dark edge pixel must
        // not land on it.
        for (size_t k = 1; k < colours.size(); ++k) {
            // Distance is the sum of the three channel differences. A blended pixel of red 100,
            // green 90, blue 82 is 56 from the fur, 212 from the dark pupil and more from the
            // others, so it becomes fur. On a tie the earlier entry stays.
            int d = std::abs(px[i * 4] - colours[k].b) + std::abs(px[i * 4 + 1] - colours[k].g) +
                    std::abs(px[i * 4 + 2] - colours[k].r);
            if (d < bestD) bestD = d, best = static_cast<int>(k);
        }
        idx[i] = alpha[i] ? static_cast<uint8_t>(best) : 0;
    }
    return tools::EncodeAbmIndexed(w, h, idx, alpha, std::span<const uint8_t, 1024>(palette.data(), 1024));
}

DemoCanvas DrawGlow() {
    DemoCanvas c(300, 300);
    c.Glow(150, 150, 150, {255, 200, 120}, 1.0);
    c.Glow(150, 150, 60, {255, 250, 220}, 1.0);
    // Multiplying the colours by their alpha lets the light fade to nothing at the rim; unscaled
    // colours would add full light even where the glow is faint.
    c.Premultiply();  // drawn additively
    return c;
}

// A dark band for the subtractive blend: the colour whose value is taken off the scene, fading
// in from the top.
DemoCanvas DrawShade() {
    DemoCanvas c(kW, 240);
    // Opacity grows with the row and is full from row 200 down. Row 50 gets 0.25, so after
    // premultiplying it takes off roughly 17, 15 and 10. The divisor must be floating point, or
    // all rows above 200 would come out as 0.
    for (int y = 0; y < 240; ++y)
        for (int x = 0; x < kW; ++x) c.Blend(x, y, {70, 60, 40}, std::min(1.0, y / 200.0));
    c.Premultiply();  // drawn subtractively
    return c;
}

// --- message window parts ------------------------------------------------------------------

constexpr int kFrameW = 1200, kFrameH = 290, kPanelTop = 112;  // the name plate sits above the panel

DemoCanvas DrawFrame() {
    DemoCanvas c(kFrameW, kFrameH);
    c.RoundRect(0, kPanelTop, kFrameW, kFrameH - kPanelTop, 18, {12, 16, 40}, 0.78);
    // The lighter layer is inset by 6 and the dark one after it by 9, so a 3-pixel line remains as
    // a border. The rows above kPanelTop are left transparent for the name plate.
    c.RoundRect(6, kPanelTop + 6, kFrameW - 12, kFrameH - kPanelTop - 12, 14, {150, 170, 230}, 0.35);
    c.RoundRect(9, kPanelTop + 9, kFrameW - 18, kFrameH - kPanelTop - 18, 12, {12, 16, 40}, 0.9);
    for (int i = 0; i < 5; ++i) c.Circle(kFrameW - 40 - i * 22, kPanelTop + 22, 3, {255, 230, 150}, 0.8);
    return c;
}

DemoCanvas DrawNamePlate() {
    DemoCanvas c(304, 48);
    c.RoundRect(0, 4, 304, 40, 12, {40, 50, 110}, 0.9);
    c.RoundRect(3, 7, 298, 34, 10, {255, 220, 140}, 0.5);
    c.RoundRect(5, 9, 294, 30, 9, {40, 50, 110}, 0.95);
    return c;
}

// Square frames stacked vertically: a star that pulses (page prompt) or a falling arrow
// (paragraph prompt).
DemoCanvas DrawPromptIcon(bool page) {
    const int s = 24, frames = 8;
    DemoCanvas c(s, s * frames);
    for (int f = 0; f < frames; ++f) {
        // Over the eight frames t goes 0, 0.38, 0.71, 0.92, 1 and back to 0.38. The next value
        // would be 0 again, which is frame 0, so a loop closes without a jump or a doubled frame.
        double y0 = f * s, t = std::sin(f * kPi / frames);
        if (page) {
            // Two opposed triangles make a six-pointed star. With r at most 10 and the glow at 12,
            // the drawing stays inside its 24-pixel frame and does not spill into the next one.
            double r = 6 + 4 * t;
            c.Glow(12, y0 + 12, 12, {255, 230, 150}, 0.5 + 0.5 * t);
            c.Triangle(12, y0 + 12 - r, 12 - r * 0.8, y0 + 12 + r * 0.6, 12 + r * 0.8, y0 + 12 + r * 0.6, {255, 240, 190});
            c.Triangle(12, y0 + 12 + r, 12 - r * 0.8, y0 + 12 - r * 0.6, 12 + r * 0.8, y0 + 12 - r * 0.6, {255, 240, 190});
        } else {
            // The arrow sinks by up to 3 pixels; its tip then reaches y 21 of 24.
            double dy = 3 * t;
            c.Triangle(5, y0 + 7 + dy, 19, y0 + 7 + dy, 12, y0 + 18 + dy, {200, 220, 255});
        }
    }
    return c;
}

// Three cells stacked vertically: normal, under the cursor, pressed.
DemoCanvas DrawButton(const char* label) {
    const int w = 84, h = 26;
    DemoCanvas c(w, h * 3);
    // Indexed by cell, so the order is normal, under the cursor, pressed. The pressed fill is
    // light gold, which is why its label switches to dark ink.
    const Rgb fills[3] = {{30, 40, 90}, {70, 90, 170}, {200, 160, 70}};
    for (int cell = 0; cell < 3; ++cell) {
        double y0 = cell * h;
        c.RoundRect(1, y0 + 1, w - 2, h - 2, 8, {170, 190, 240}, 0.9);
        c.RoundRect(3, y0 + 3, w - 6, h - 6, 6, fills[cell], 0.95);
        double tw = DemoCanvas::TextWidth(label, 2);
        c.Text((w - tw) / 2, y0 + 6, label, 2, cell == 2 ? Rgb{30, 20, 10} : Rgb{240, 244, 255});
    }
    return c;
}

// The yes/no box: the 1016x408 box on top, under it the cells of the two buttons (yes 104x48
// at x 0, no 80x48 at x 104; normal, under the cursor, pressed from y 408 down). On the screen
// the box sits at (172, 126) and its buttons at (524, 386) and (708, 386).
DemoCanvas DrawYesNo(const char* question) {
    constexpr int kBoxW = 1016, kBoxH = 408;
    // 552 is the box height 408 plus three rows of 48. The box area itself holds no buttons: their
    // place, (352, 260) and (536, 260) within it, stays plain panel.
    DemoCanvas c(kBoxW, 552);
    c.RoundRect(120, 40, 776, 340, 28, {255, 220, 140}, 0.55);
    c.RoundRect(124, 44, 768, 332, 25, {14, 18, 48}, 0.92);
    c.RoundRect(134, 54, 748, 312, 20, {90, 110, 190}, 0.25);
    c.RoundRect(138, 58, 740, 304, 18, {14, 18, 48}, 0.9);
    for (int i = 0; i < 7; ++i) c.Circle(408 + i * 33, 92, i == 3 ? 4 : 2.5, {255, 230, 150}, 0.85);
    const double s = 5;
    c.Text(kBoxW / 2 - DemoCanvas::TextWidth(question, s) / 2, 150, question, s, {240, 244, 255});
    // x and width of each button's column of cells. NO starts at 104, directly where YES ends, and
    // the widths must keep to the layout given above.
    const struct {
        int x, w;
        const char* label;
    } buttons[] = {{0, 104, "YES"}, {104, 80, "NO"}};
    const Rgb fills[3] = {{30, 40, 90}, {70, 90, 170}, {200, 160, 70}};
    for (const auto& b : buttons)
        for (int cell = 0; cell < 3; ++cell) {
            const double y0 = kBoxH + cell * 48;
            c.RoundRect(b.x + 1, y0 + 1, b.w - 2, 46, 12, {170, 190, 240}, 0.95);
            c.RoundRect(b.x + 4, y0 + 4, b.w - 8, 40, 10, fills[cell], 0.97);
            const double tw = DemoCanvas::TextWidth(b.label, 3);
            c.Text(b.x + (b.w - tw) / 2, y0 + 14, b.label, 3, cell == 2 ? Rgb{30, 20, 10} : Rgb{240, 244, 255});
        }
    return c;
}

// The telescope scene's button: a night-blue plate with a ring of light, three cells (normal,
// under the cursor, pressed); the caption is drawn over it by the engine.
DemoCanvas DrawScopeButton() {
    const int w = 200, h = 56;
    DemoCanvas c(w, h * 3);
    const Rgb fills[3] = {{24, 32, 78}, {52, 74, 150}, {210, 170, 80}};
    const Rgb rims[3] = {{150, 170, 230}, {230, 236, 255}, {255, 230, 160}};
    for (int cell = 0; cell < 3; ++cell) {
        const double y0 = cell * h;
        c.RoundRect(1, y0 + 1, w - 2, h - 2, 14, rims[cell], 0.95);
        c.RoundRect(4, y0 + 4, w - 8, h - 8, 11, fills[cell], 0.92);
        c.Circle(22, y0 + h / 2.0, 7, rims[cell], 0.9);
        // Covers the middle of the disc with the plate's own colour, leaving a ring 3 pixels wide.
        c.Circle(22, y0 + h / 2.0, 4, fills[cell], 1.0);
    }
    return c;
}

// The frame behind the gauge of the telescope scene: a dark plate with a small heart at the
// left and a sunken groove where the bar runs.
DemoCanvas DrawGaugeFrame() {
    const int w = 360, h = 56;
    DemoCanvas c(w, h);
    c.RoundRect(1, 1, w - 2, h - 2, 14, {150, 170, 230}, 0.9);
    c.RoundRect(4, 4, w - 8, h - 8, 11, {16, 20, 48}, 0.88);
    // Two overlapping circles form the top of the heart and the triangle after them narrows to its
    // point at (48, 44).
    c.Circle(40, 24, 9, {250, 140, 160}, 1.0);
    c.Circle(56, 24, 9, {250, 140, 160}, 1.0);
    c.Triangle(31, 28, 65, 28, 48, 44, {250, 140, 160}, 1.0);
    c.RoundRect(96, 20, 248, 20, 5, {6, 8, 20}, 1.0);
    return c;
}

// The transition rule: a soft diagonal sweep with a little grain, at half the screen size (the
// loader stretches it).
std::vector<std::byte> DrawRule() {
    const int w = 640, h = 360;
    std::vector<uint8_t> v(static_cast<size_t>(w) * h);
    DemoRandom rnd(3);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // Progress along the diagonal, divided by 640 + 288 = 928 so that it runs from 0 at
            // the top left to just under 1 at the bottom right. The centre (320, 180) gives 464 /
            // 928 = 0.5.
            double t = (x + y * 0.8) / (w + h * 0.8);
            double n = (rnd.Unit() - 0.5) * 0.08;
            // The grain shifts a value by up to about 10 of 255 levels. Without the clamp, a sum
            // of -0.03 near the dark corner would round to -8 and wrap to 248, a bright speck.
            v[static_cast<size_t>(y) * w + x] = static_cast<uint8_t>(std::lround(std::clamp(t + n, 0.0, 1.0) * 255));
        }
    return tools::EncodeRuleImage(w, h, v);
}

}  // namespace

// Returns 2 for wrong arguments, 1 if any picture could not be written and 0 otherwise, so the
// build can stop on a failure.
int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: ixa-demoart OUT_DIR\n");
        return 2;
    }
    const fs::path dir = argv[1];
    std::error_code ec;
    // The error_code form does not throw, and a directory that already exists is not an error, so
    // the tool can run again into the same place.
    fs::create_directories(dir, ec);

    Write(dir, "ld_logo.bmp", Bmp24(DrawLogo1()));
    Write(dir, "ld_logo2.bmp", Bmp24(DrawLogo2()));
    Write(dir, "bg_title.bmp", Bmp24(DrawTitle()));
    Write(dir, "bg_hill.bmp", Bmp24(DrawHill()));
    Write(dir, "bg_room.bmp", Bmp24(DrawRoom()));
    Write(dir, "bg_past.bmp", Bmp24(DrawPast()));
    // The finished BMP is packed as a whole, header included.
    Write(dir, "bg_night.cmp", tools::HuffPack(Bmp24(DrawNight())));

    const Look akari{{60, 40, 50}, {230, 120, 110}, {255, 240, 220}, true, 0};
    const Look saku{{40, 50, 80}, {70, 90, 130}, {230, 230, 240}, false, 2};
    Write(dir, "ch_akari1.abm", Abm32(DrawPerson(akari)));
    // Only the expression differs between the copies, which keeps the three figures passed to
    // DrawSpeakingPerson aligned.
    Look akari2 = akari;
    akari2.expression = 1;
    Write(dir, "ch_akari2.abm", Abm32(DrawPerson(akari2)));
    Look shut = akari;
    shut.expression = 2;
    Write(dir, "T1akari.abm", tools::DrawSpeakingPerson(DrawPerson(akari), DrawPerson(shut), DrawPerson(akari2)));
    Write(dir, "ch_saku1.abm", Abm32(DrawPerson(saku)));
    Write(dir, "ch_neko.abm", DrawCat());
    Write(dir, "fx_glow.abm", Abm32(DrawGlow()));
    Write(dir, "fx_shade.abm", Abm32(DrawShade()));

    Write(dir, "wnd_frame.abm", Abm32(DrawFrame()));
    Write(dir, "namewnd1.abm", Abm32(DrawNamePlate()));
    // Plain tiles in the fill colours of the name plate and of the message frame; change them
    // along with DrawNamePlate and DrawFrame.
    Write(dir, "namecell1.bmp", Bmp24(DemoCanvas(304, 48, {40, 50, 110}, 255)));
    Write(dir, "msgcell1.bmp", Bmp24(DemoCanvas(32, 32, {12, 16, 40}, 255)));
    Write(dir, "wnd_fp.abm", Abm32(DrawPromptIcon(true)));
    Write(dir, "wnd_pp.abm", Abm32(DrawPromptIcon(false)));
    Write(dir, "btn_qsave.abm", Abm32(DrawButton("Q.SAVE")));
    Write(dir, "btn_qload.abm", Abm32(DrawButton("Q.LOAD")));
    Write(dir, "btn_save.abm", Abm32(DrawButton("SAVE")));
    Write(dir, "btn_load.abm", Abm32(DrawButton("LOAD")));
    Write(dir, "btn_log.abm", Abm32(DrawButton("LOG")));
    Write(dir, "btn_skip.abm", Abm32(DrawButton("SKIP")));
    Write(dir, "btn_auto.abm", Abm32(DrawButton("AUTO")));
    Write(dir, "btn_config.abm", Abm32(DrawButton("CONFIG")));
    Write(dir, "btn_scope.abm", Abm32(DrawScopeButton()));
    Write(dir, "gg_frame.abm", Abm32(DrawGaugeFrame()));
    Write(dir, "rule01.msk", DrawRule());
    Write(dir, "qload_yn.abm", Abm32(DrawYesNo("LOAD THIS SAVE?")));
    Write(dir, "end_yn.abm", Abm32(DrawYesNo("LEAVE THE GAME?")));
    Write(dir, "title_yn.abm", Abm32(DrawYesNo("BACK TO THE TITLE?")));
    Write(dir, "cfini_yn.abm", Abm32(DrawYesNo("RESET ALL SETTINGS?")));
    // The group writers save their own files and hand back only a bool, so their failures have to
    // be carried into g_failed here.
    if (!tools::WriteConfigArt(dir)) g_failed = true;
    if (!tools::WriteSaveScreenArt(dir, DrawYesNo("SAVE HERE?"), DrawYesNo("LOAD THIS SAVE?"))) g_failed = true;
    Write(dir, "filter01.abm", tools::DrawFilterOverlay());
    if (!tools::WriteEndAndMusicRoomArt(dir)) g_failed = true;
    Write(dir, "bg_field.bmp", Bmp24(tools::DrawField()));
    Write(dir, "wnd_menu.abm", Abm32(tools::DrawMenuFrame()));
    if (!tools::WriteGalleryArt(dir, DrawNight(), DrawPast(), tools::DrawField())) g_failed = true;
    // These pictures come back through a callback into Write, so a failed one is reported and
    // marked there and needs no result check.
    tools::DrawStigmaPictures([&](const std::string& name, const std::vector<std::byte>& data) { Write(dir, name, data); });
    Write(dir, "btn_param.abm", Abm32(DrawButton("PARAM")));
    return g_failed ? 1 : 0;
}
