#include "DemoArtStigma.h"

#include <algorithm>
#include <cmath>

#include "DemoCanvas.h"
#include "ImageEncode.h"

namespace tools {

namespace {

constexpr int kW = 1280, kH = 720;
const double kPi = std::acos(-1.0);

// The three heroines' colours: 灯 (Nesa's place), 朔 (Korin's), すず (Talise's).
const Rgb kHeroine[3] = {{255, 170, 80}, {120, 170, 255}, {200, 210, 190}};
// Where their marks (64x56), the total gauge (80x176) and Drevan's gauge (208x112) lie.
const int kMarkX[3] = {102, 270, 417}, kMarkY[3] = {398, 370, 392};
constexpr int kTotalX = 687, kTotalY = 263, kDrevanX = 785, kDrevanY = 429;
constexpr int kCloseX = 469, kCloseY = 543;

void Star(DemoCanvas& c, double cx, double cy, double r, Rgb col, double a) {
    for (int i = 0; i < 5; ++i) {
        const double t0 = -kPi / 2 + i * 2 * kPi / 5, t1 = t0 + 2 * kPi / 5;
        c.Triangle(cx, cy, cx + r * std::cos(t0), cy + r * std::sin(t0), cx + r * 0.42 * std::cos(t0 + kPi / 5),
                   cy + r * 0.42 * std::sin(t0 + kPi / 5), col, a);
        c.Triangle(cx, cy, cx + r * 0.42 * std::cos(t0 + kPi / 5), cy + r * 0.42 * std::sin(t0 + kPi / 5),
                   cx + r * std::cos(t1), cy + r * std::sin(t1), col, a);
    }
}

DemoCanvas Background(bool gameEnd) {
    DemoCanvas c(kW, kH);
    c.VerticalGradient({{0.0, {8, 12, 36}}, {0.7, {20, 26, 66}}, {1.0, {36, 30, 70}}});
    DemoRandom rnd(77);
    for (int i = 0; i < 220; ++i) c.Circle(rnd.Unit() * kW, rnd.Unit() * kH, 0.6 + rnd.Unit() * 1.3, {230, 236, 255}, 0.3 + rnd.Unit() * 0.5);
    c.RoundRect(60, 150, 540, 360, 24, {150, 170, 240}, 0.18);
    c.RoundRect(64, 154, 532, 352, 22, {10, 14, 40}, 0.7);
    c.Text(96, 180, "HEROINES", 4, {255, 236, 190});
    const char* names[3] = {"AKARI", "SAKU", "SUZU"};
    for (int k = 0; k < 3; ++k) {
        const double cx = kMarkX[k] + 32, cy = kMarkY[k] + 28;
        c.Circle(cx, cy, 36, kHeroine[k], 0.22);
        c.Circle(cx, cy, 33, {10, 14, 40}, 0.9);
        c.Text(cx - DemoCanvas::TextWidth(names[k], 2) / 2, kMarkY[k] + 72, names[k], 2, kHeroine[k]);
    }
    // The total's panel and the cats' panel keep a gap between them (the gauges lie close).
    c.RoundRect(kTotalX - 8, kTotalY - 46, 96, 236, 16, {150, 170, 240}, 0.2);
    c.Text(kTotalX + 40 - DemoCanvas::TextWidth("TOTAL", 2) / 2, kTotalY - 34, "TOTAL", 2, {255, 236, 190});
    c.RoundRect(kTotalX - 2, kTotalY - 2, 84, 180, 8, {4, 6, 20}, 0.9);
    if (gameEnd) {
        c.RoundRect(kDrevanX - 6, kDrevanY - 40, 220, 164, 16, {240, 150, 200}, 0.2);
        c.Text(kDrevanX + 104 - DemoCanvas::TextWidth("NEKO", 2) / 2, kDrevanY - 28, "NEKO", 2, {255, 200, 230});
        c.RoundRect(kDrevanX, kDrevanY, 208, 112, 10, {4, 6, 20}, 0.9);
    }
    c.RoundRect(kCloseX - 4, kCloseY - 4, 104, 40, 10, {150, 170, 240}, 0.25);
    return c;
}

// Marks: stage k lights k of five points around the heroine's star.
void Mark(DemoCanvas& c, double cx, double cy, int heroine, int stage) {
    const Rgb col = kHeroine[heroine];
    Star(c, cx, cy, 16, col, stage == 0 ? 0.35 : 0.95);
    for (int i = 0; i < 5; ++i) {
        const double t = -kPi / 2 + i * 2 * kPi / 5;
        const bool lit = i < stage;
        c.Circle(cx + 22 * std::cos(t), cy + 22 * std::sin(t), lit ? 4.0 : 2.5, lit ? Rgb{255, 250, 220} : col, lit ? 1.0 : 0.4);
    }
}

DemoCanvas Parts() {
    DemoCanvas c(1664, 456);
    for (int h = 0; h < 3; ++h)
        for (int k = 0; k < 6; ++k) {
            // Talise's last pictures lie where the parts table looks for them: stage 3 (and 4)
            // in the left 48 columns at 192, stage 5 in the right 48 columns at 240.
            double cx = 64 * k + 32;
            if (h == 2 && k == 3) cx = 192 + 24;
            if (h == 2 && k == 4) continue;
            if (h == 2 && k == 5) cx = 240 + 40;
            Mark(c, cx, 56 * h + 28, h, k);
        }
    // The total gauge: 13 segments from the bottom.
    for (int k = 0; k < 14; ++k) {
        const double x0 = 80.0 * k, y0 = 280;
        for (int s = 0; s < 13; ++s) {
            const double y = y0 + 176 - 8 - (s + 1) * 12.8;
            const bool lit = s < k;
            const Rgb col = Mix({255, 170, 80}, {255, 240, 170}, s / 12.0);
            c.RoundRect(x0 + 10, y, 60, 10, 3, lit ? col : Rgb{60, 70, 120}, lit ? 0.95 : 0.5);
        }
    }
    // Drevan's gauge: seven paws in a row.
    for (int k = 0; k < 8; ++k)
        for (int s = 0; s < 7; ++s) {
            const double cx = 208.0 * k + 20 + s * 28, cy = 168 + 56;
            const bool lit = s < k;
            c.Circle(cx, cy, 10, lit ? Rgb{255, 190, 220} : Rgb{70, 60, 110}, lit ? 0.95 : 0.6);
            for (int t = 0; t < 3; ++t) c.Circle(cx - 8 + t * 8, cy - 13, 3.5, lit ? Rgb{255, 190, 220} : Rgb{70, 60, 110}, 0.9);
        }
    // The close button: normal, under the cursor, pressed.
    const Rgb fills[3] = {{30, 40, 90}, {70, 90, 170}, {200, 160, 70}};
    for (int cell = 0; cell < 3; ++cell) {
        const double y0 = 32.0 * cell;
        c.RoundRect(385, y0 + 1, 94, 30, 8, {170, 190, 240}, 0.9);
        c.RoundRect(387, y0 + 3, 90, 26, 6, fills[cell], 0.95);
        c.Text(384 + (96 - DemoCanvas::TextWidth("CLOSE", 2)) / 2, y0 + 9, "CLOSE", 2,
               cell == 2 ? Rgb{30, 20, 10} : Rgb{240, 244, 255});
    }
    return c;
}

// The gauge's wipe: the screen reads the file's bytes from offset 54 on as rows from the top,
// so the picture is stored upside down: dark (first to change) at the gauge's foot.
std::vector<std::byte> Mask() {
    std::vector<uint8_t> v(static_cast<size_t>(kW) * kH);
    for (int y = 0; y < kH; ++y) {
        const int screenY = kH - 1 - y;
        const double t = std::clamp((kTotalY + 176.0 - screenY) / 176.0, 0.0, 1.0);
        for (int x = 0; x < kW; ++x)
            v[static_cast<size_t>(y) * kW + x] = static_cast<uint8_t>(std::lround(t * 230 + (x % 7) * 3));
    }
    return EncodeRuleImage(kW, kH, v);
}

// The effect: cell 0 empty (the base every cell is blended over), then a ring of light that
// opens and fades around the mark, with sparks.
std::vector<std::byte> Effect() {
    constexpr int w = 352, h = 400, cells = 11;
    std::vector<std::vector<uint8_t>> frames;
    for (int cell = 0; cell < cells; ++cell) {
        DemoCanvas c(w, h);
        if (cell > 0) {
            const double t = cell / 10.0, strength = std::sin(t * kPi);
            c.Glow(w / 2.0, h / 2.0, 60 + 90 * t, {255, 220, 150}, 0.8 * strength);
            const double r = 30 + 120 * t;
            for (int i = 0; i < 24; ++i) {
                const double a = i * 2 * kPi / 24 + t;
                c.Circle(w / 2.0 + r * std::cos(a), h / 2.0 + r * std::sin(a) * 1.1, 3 + 2 * strength, {255, 250, 220},
                         strength);
            }
            Star(c, w / 2.0, h / 2.0, 30 + 20 * strength, {255, 240, 200}, 0.7 * strength);
        }
        frames.push_back(c.Bgra());
    }
    SequenceSpec seq;
    for (int k = 0; k < 41; ++k) seq.frames.push_back(static_cast<uint16_t>(std::min(k / 4, cells - 1)));
    return EncodeStrip(3, w, h, frames, {seq});
}

}  // namespace

void DrawStigmaPictures(const std::function<void(const std::string&, const std::vector<std::byte>&)>& write) {
    write("sti_bk00.bmp", EncodeBmp24(kW, kH, Background(false).Bgra()));
    write("sti_bk01.bmp", EncodeBmp24(kW, kH, Background(true).Bgra()));
    write("sti_cp.abm", EncodeAbm32(1664, 456, Parts().Bgra()));
    write("k_dwn00.msk", Mask());
    write("eff101a.abm", Effect());
}

}  // namespace tools
