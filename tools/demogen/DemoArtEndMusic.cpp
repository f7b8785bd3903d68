// The demo game's pictures of the ending list (its background) and of the music room (its
// background, the parts image of the four control buttons and the picture of the eight track
// buttons, each in three cells: normal, under the cursor, lit).
#include "DemoArtEndMusic.h"

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "DemoCanvas.h"
#include "DemoFiles.h"
#include "ImageEncode.h"

namespace tools {
namespace {

constexpr int kW = 1280, kH = 720;

bool Write(const std::filesystem::path& dir, const char* name, const std::vector<std::byte>& data) {
    if (WriteDemoFile(dir / name, data)) return true;
    std::fprintf(stderr, "ixa-demoart: cannot write %s\n", (dir / name).string().c_str());
    return false;
}

void Sky(DemoCanvas& c, uint32_t seed, int count, double maxY, double opacity) {
    DemoRandom rnd(seed);
    for (int i = 0; i < count; ++i) {
        const double x = rnd.Unit() * kW, y = rnd.Unit() * maxY, r = 0.6 + rnd.Unit() * 1.5;
        c.Circle(x, y, r, {255, 250, 230}, opacity * (0.4 + rnd.Unit() * 0.6));
    }
}

// A five-pointed star.
void Star(DemoCanvas& c, double cx, double cy, double r, Rgb colour, double opacity = 1.0) {
    const double pi = 3.14159265358979323846;
    for (int i = 0; i < 5; ++i) {
        const double a = -pi / 2 + i * 2 * pi / 5;
        for (double side : {-1.0, 1.0}) {
            const double b = a + side * pi / 5;
            c.Triangle(cx, cy, cx + r * std::cos(a), cy + r * std::sin(a), cx + r * 0.4 * std::cos(b),
                       cy + r * 0.4 * std::sin(b), colour, opacity);
        }
    }
}

// The ending list's background. The screen writes its heading and five rows in black at fixed
// places in the upper left (the heading at 40, 52; the rows 370 wide at x 64, from y 98 to 248,
// the fourth set apart), so the picture is built around them: a star log's page down the left
// side with a margin, a gold star before each row and, under the list, the chart of the five
// wishes; the dawn over the hill and the screen's title fill the rest.
DemoCanvas DrawEndingBack() {
    DemoCanvas c(kW, kH);
    c.VerticalGradient({{0, {24, 30, 80}}, {0.55, {150, 120, 170}}, {0.85, {250, 190, 150}}, {1, {255, 225, 180}}});
    Sky(c, 21, 200, 420, 0.8);
    c.Glow(960, 640, 380, {255, 220, 160}, 0.7);
    // The observatory behind the hill's crest, its telescope's slit lit.
    c.Ellipse(1080, 548, 70, 52, {40, 34, 62});
    c.Rect(1010, 548, 140, 110, {40, 34, 62});
    c.Rect(1072, 504, 16, 38, {255, 226, 140}, 0.7);
    c.Below([](double x) { return 626 - 36 * std::sin(x / kW * 3.4 + 0.6); }, {60, 50, 80});
    const char* t = "ENDINGS";
    c.Text(1180 - DemoCanvas::TextWidth(t, 9), 70, t, 9, {255, 240, 200});
    c.Text(1180 - DemoCanvas::TextWidth("FIVE WAYS HOME", 3), 150, "FIVE WAYS HOME", 3, {255, 226, 140}, 0.9);
    // The page: a shadow, the sheet, its margin line.
    constexpr double kPageX = 20, kPageY = 24, kPageW = 470, kPageH = 672;
    c.RoundRect(kPageX + 8, kPageY + 10, kPageW, kPageH, 14, {10, 10, 30}, 0.35);
    c.RoundRect(kPageX, kPageY, kPageW, kPageH, 14, {255, 236, 170}, 0.7);
    c.RoundRect(kPageX + 3, kPageY + 3, kPageW - 6, kPageH - 6, 12, {252, 248, 238}, 0.98);
    // The margin runs from under the heading, left of the rows' own lines.
    c.Line(58, 90, 58, kPageY + kPageH - 10, 1.5, {220, 120, 120}, 0.7);
    // A gold star before each row (the screen's rows: 24 high at these tops).
    for (int y : {98, 126, 154, 196, 224}) Star(c, 46, y + 13, 7, {230, 176, 60});
    // The three heroines' endings and the two others are set apart by the screen: a thin rule
    // in the gap.
    c.Line(80, 187, 420, 187, 1, {200, 190, 170}, 0.8);
    // The chart of the five wishes under the list: stars joined by dotted lines, in pencil.
    const double stars[5][2] = {{120, 360}, {220, 310}, {330, 380}, {270, 480}, {150, 520}};
    for (int i = 0; i < 5; ++i) {
        const double* a = stars[i];
        const double* b = stars[(i + 1) % 5];
        for (int k = 1; k < 12; k += 2) {
            const double t0 = k / 12.0, t1 = (k + 1) / 12.0;
            c.Line(a[0] + (b[0] - a[0]) * t0, a[1] + (b[1] - a[1]) * t0, a[0] + (b[0] - a[0]) * t1,
                   a[1] + (b[1] - a[1]) * t1, 1.5, {140, 140, 170}, 0.8);
        }
    }
    for (const auto& p : stars) Star(c, p[0], p[1], 14, {230, 176, 60});
    c.Text(kPageX + kPageW / 2 - DemoCanvas::TextWidth("STAR LOG", 3) / 2, 600, "STAR LOG", 3, {140, 140, 170});
    return c;
}

DemoCanvas DrawMusicRoomBack() {
    DemoCanvas c(kW, kH);
    c.VerticalGradient({{0, {8, 10, 36}}, {0.7, {30, 34, 90}}, {1, {70, 56, 110}}});
    Sky(c, 33, 240, 720, 1.0);
    c.RoundRect(30, 150, 290, 530, 22, {150, 170, 230}, 0.35);
    c.RoundRect(34, 154, 282, 522, 19, {10, 14, 40}, 0.8);
    c.RoundRect(350, 46, 510, 620, 22, {150, 170, 230}, 0.3);
    c.RoundRect(354, 50, 502, 612, 19, {10, 14, 40}, 0.7);
    const char* t = "MUSIC ROOM";
    c.Text(50, 62, t, 4, {255, 236, 180});
    // two notes under the heading
    for (double x : {236.0, 276.0}) {
        c.Ellipse(x, 134, 8, 6, {255, 236, 180});
        c.Line(x + 7, 134, x + 7, 108, 3, {255, 236, 180});
    }
    c.Line(243, 108, 283, 104, 4, {255, 236, 180});
    c.Glow(1080, 160, 120, {200, 210, 255}, 0.5);
    c.Circle(1080, 160, 40, {240, 242, 255});
    return c;
}

const Rgb kFills[3] = {{28, 36, 88}, {70, 92, 176}, {214, 172, 80}};
const Rgb kRims[3] = {{150, 170, 230}, {230, 236, 255}, {255, 232, 160}};
const Rgb kInk[3] = {{236, 240, 255}, {255, 255, 255}, {36, 24, 10}};

// One cell of a button: a rounded plate with a caption.
void Plate(DemoCanvas& c, double x, double y, double w, double h, int cell, const std::string& label, double scale,
           bool centred) {
    c.RoundRect(x + 2, y + 2, w - 4, h - 4, h / 3, kRims[cell], 0.95);
    c.RoundRect(x + 5, y + 5, w - 10, h - 10, h / 3 - 3, kFills[cell], 0.94);
    const double tw = DemoCanvas::TextWidth(label, scale);
    const double tx = centred ? x + (w - tw) / 2 : x + 22;
    c.Text(tx, y + (h - 7 * scale) / 2, label, scale, kInk[cell]);
}

// The control buttons: continuous play, repeat and stop (56 high, cells 56 apart), back (48
// high, cells 48 apart).
DemoCanvas DrawMusicRoomChips() {
    DemoCanvas c(712, 168);
    const struct {
        int x, w, h;
        const char* label;
    } parts[] = {{0, 176, 56, "PLAY ALL"}, {176, 232, 56, "REPEAT"}, {408, 176, 56, "STOP"}, {584, 128, 48, "BACK"}};
    for (const auto& p : parts)
        for (int cell = 0; cell < 3; ++cell) Plate(c, p.x, cell * p.h, p.w, p.h, cell, p.label, 3, true);
    return c;
}

// The eight track buttons at their places in the picture; the cells under the cursor 200 rows
// below the normal ones, the lit cells 400 rows below.
DemoCanvas DrawMusicRoomTracks() {
    DemoCanvas c(960, 600);
    const struct {
        int x, y, w;
        const char* title;
    } tracks[] = {{0, 0, 462, "01  HOSHIHIROI"},        {462, 0, 464, "02  AFTERNOON HILL"},
                  {0, 48, 338, "03  METEOR NIGHT"},     {338, 48, 466, "04  COCOA AND TELESCOPE"},
                  {0, 96, 338, "05  THE OLD CAT"},      {338, 96, 430, "06  A WISH SAID ALOUD"},
                  {0, 144, 338, "07  QUIET STARS"},     {338, 144, 462, "08  SEE YOU NEXT YEAR"}};
    for (const auto& t : tracks)
        for (int cell = 0; cell < 3; ++cell) {
            Plate(c, t.x, t.y + cell * 200, t.w, 48, cell, t.title, 2, false);
            if (cell == 2) Star(c, t.x + t.w - 26, t.y + cell * 200 + 24, 11, {120, 60, 20});
        }
    return c;
}

}  // namespace

bool WriteEndAndMusicRoomArt(const std::filesystem::path& dir) {
    bool ok = Write(dir, "endm_bk.bmp", EncodeBmp24(kW, kH, DrawEndingBack().Bgra()));
    ok &= Write(dir, "bgmm_bk.bmp", EncodeBmp24(kW, kH, DrawMusicRoomBack().Bgra()));
    const DemoCanvas chips = DrawMusicRoomChips();
    ok &= Write(dir, "bgmm_cp.abm", EncodeAbm32(chips.Width(), chips.Height(), chips.Bgra()));
    const DemoCanvas tracks = DrawMusicRoomTracks();
    ok &= Write(dir, "bgmm000.abm", EncodeAbm32(tracks.Width(), tracks.Height(), tracks.Bgra()));
    return ok;
}

}  // namespace tools
