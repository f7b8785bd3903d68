// Every "ef" type and every group move, from the command through the effect frame tick to the
// scene it leaves: each frame of the presented screen is compared, whole, with the frame the
// effect's rule gives, drawn here by hand from the room pattern and two plain squares (where
// each sprite stands, at which alpha, shifted, stretched or turned). The end is the scene
// composed at the places the effect stored.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "central/CentralFlags.h"
#include "graphics/engine/ComposeScene.h"
#include "story/present/sprite/EffectQueue.h"
#include "story/present/sprite/SpriteCommandFixture.h"
#include "story/present/sprite/SpriteEffects.h"
#include "story/present/window/MessageWindow.h"
#include "story/script/ScriptModes.h"

using namespace sprite_test;
using compose_test::Px;

namespace {

constexpr int kW = 1280, kH = 720;
constexpr uint32_t kRed = Bgra(0, 0, 255, 0);
constexpr uint32_t kGreen = Bgra(0, 200, 0, 0);
constexpr int kSide = 100;  // both squares are 100 x 100

uint8_t Channel(uint32_t v, int c) { return static_cast<uint8_t>(v >> (8 * c)); }

// The picture a rule gives, B, G, R a pixel.
struct Canvas {
    std::vector<uint32_t> px = std::vector<uint32_t>(static_cast<size_t>(kW) * kH, 0);

    uint32_t& At(int x, int y) { return px[static_cast<size_t>(y) * kW + x]; }
    uint32_t At(int x, int y) const { return px[static_cast<size_t>(y) * kW + x]; }
    // The room at (ox, oy): a background moved off its place leaves black where it no longer lies.
    void Room(int ox = 0, int oy = 0) {
        for (int y = 0; y < kH; ++y)
            for (int x = 0; x < kW; ++x) {
                const int sx = x - ox, sy = y - oy;
                At(x, y) = sx >= 0 && sx < kW && sy >= 0 && sy < kH ? PatternPixel(sx, sy) : 0;
            }
    }
    // d + ((s - d) x level >> 8) on B, G, R; level 255 copies.
    static uint32_t Blend(uint32_t d, uint32_t s, int level) {
        if (level >= 255) return s;
        uint32_t out = 0;
        for (int c = 0; c < 3; ++c) {
            const int dc = Channel(d, c), sc = Channel(s, c);
            out |= static_cast<uint32_t>(static_cast<uint8_t>(dc + (((sc - dc) * level) >> 8))) << (8 * c);
        }
        return out;
    }
    // A square of one colour, w x h at (x, y), cut at the screen's edges.
    void Box(int x, int y, uint32_t colour, int level = 255, int w = kSide, int h = kSide) {
        for (int yy = std::max(y, 0); yy < std::min(y + h, kH); ++yy)
            for (int xx = std::max(x, 0); xx < std::min(x + w, kW); ++xx) At(xx, yy) = Blend(At(xx, yy), colour, level);
    }
    // The rectangle (dx, dy, dw, dh) taken from the picture's rectangle (sx, sy, sw, sh), nearest
    // neighbour (held to the rectangle's last row and column), cut at the screen.
    void StretchFrom(const Canvas& from, int dx, int dy, int dw, int dh, int sx, int sy, int sw, int sh) {
        auto nearest = [](int i, int s, int d) { return std::min(static_cast<int>(static_cast<double>(i) * s / d + 0.5), s - 1); };
        for (int j = std::max(0, -dy); j < dh && dy + j < kH; ++j)
            for (int i = std::max(0, -dx); i < dw && dx + i < kW; ++i)
                At(dx + i, dy + j) = from.At(sx + nearest(i, sw, dw), sy + nearest(j, sh, dh));
    }
    void Black(int x, int y, int w, int h) { Box(x, y, 0, 255, w, h); }
};

// The glass (a 32-bit picture): blue at alpha 128, blended through its alpha whether stretched,
// turned or at rest (a 32-bit sprite at the full level takes its own alpha).
constexpr uint32_t kGlass = Bgra(255, 0, 0, 0);
constexpr int kGlassAlpha = 128;
constexpr int kGlassAtRest = kGlassAlpha;

// An 8-bit picture (one palette colour), which has no stretched or turned drawing.
constexpr uint32_t kPlain = Bgra(255, 128, 0, 0);

// The scene at rest: the room, the red square (sprite 1), the green one (sprite 2) and, where a
// case shows it, the glass or the 8-bit square (sprite 3) at (900, 300).
struct Places {
    int rx = 100, ry = 200, gx = 600, gy = 200;
    bool red = true, green = true, glass = false, plain = false;
};
Canvas AtRest(const Places& p = {}) {
    Canvas c;
    c.Room();
    if (p.red) c.Box(p.rx, p.ry, kRed);
    if (p.green) c.Box(p.gx, p.gy, kGreen);
    if (p.glass) c.Box(900, 300, kGlass, kGlassAtRest);
    if (p.plain) c.Box(900, 300, kPlain);
    return c;
}

// A moment of a running effect: the tick's index from 0 and the time since the command.
struct Moment {
    int step;
    int64_t e;
};

struct Stored {
    int n, x, y;
    bool named = true;
};

struct EffectCase {
    std::string name;
    std::vector<std::string> commands;  // "word(args)": the last one starts the effect
    int id;                             // the effect in slot 0
    bool windowStays;                   // quakes and shakes show the window; the rest close it
    int ticks;                          // display ticks, the last one ending the effect
    uint32_t tickMs;                    // the time between ticks
    std::function<Canvas(Moment)> frame;
    Places end;                         // the scene left at rest
    std::vector<Stored> stored;
    std::function<void(Canvas&)> endExtra = nullptr;  // a picture a sprite took on, at its end place
};
void PrintTo(const EffectCase& c, std::ostream* os) { *os << c.name; }

// a x e / d as the rules divide.
int Part(int a, int64_t e, int64_t d) { return static_cast<int>(a * e / d); }
int Level(int64_t e, int64_t d) { return Part(255, e, d); }

Canvas Moving(std::function<void(Canvas&)> red, std::function<void(Canvas&)> green) {
    Canvas c;
    c.Room();
    red(c);
    green(c);
    return c;
}
auto RedAt(int x, int y, int level = 255) {
    return [=](Canvas& c) { c.Box(x, y, kRed, level); };
}
auto GreenAt(int x, int y, int level = 255) {
    return [=](Canvas& c) { c.Box(x, y, kGreen, level); };
}
auto RedRest() { return RedAt(100, 200); }
auto GreenRest() { return GreenAt(600, 200); }

// A quake or shake frame: the scene rebuilt from black with the room and the squares moved.
Canvas Shaken(double bx, double by, double rx, double ry, double gx, double gy) {
    Canvas c;
    c.Room(static_cast<int>(bx), static_cast<int>(by));
    c.Box(static_cast<int>(100 + rx), static_cast<int>(200 + ry), kRed);
    c.Box(static_cast<int>(600 + gx), static_cast<int>(200 + gy), kGreen);
    return c;
}

// The offset of a shake at step c: amplitudes falling from (ax, ay), the corner by c mod 4.
struct Offset {
    double x, y;
};
Offset ShakeAt(int c, double ax, double ay, int steps) {
    const double x = ax - c * ax / steps, y = ay - c * ay / steps;
    static constexpr int kWide[4][2] = {{-1, -1}, {1, -1}, {-1, 1}, {1, 1}};
    static constexpr int kTall[4][2] = {{-1, -1}, {-1, 1}, {1, -1}, {1, 1}};
    const int(&s)[2] = (ay <= ax ? kWide : kTall)[c % 4];
    return {s[0] * x, s[1] * y};
}

// Slide and zoom of the whole scene at step c (k rises to 8 and falls back).
Canvas SlideScene(int id, int c) {
    const int k = c < 8 ? c : 16 - c;
    const int A = static_cast<int>(45.0 * k), H = static_cast<int>(45.0 * k / 2), W = 80 * k, W2 = 40 * k;
    const Canvas next = AtRest();
    Canvas out = next;  // every row of the table covers the screen
    switch (id) {
        case 54: out.Black(0, 0, kW, A); out.StretchFrom(next, 0, A, kW, kH - A, W2, 0, kW - W, kH); break;
        case 55: out.Black(0, kH - A, kW, A); out.StretchFrom(next, 0, 0, kW, kH - A, W2, 0, kW - W, kH); break;
        case 56: out.Black(kW - W, 0, W, kH); out.StretchFrom(next, 0, 0, kW - W, kH, 0, H, kW, kH - A); break;
        case 57: out.Black(0, 0, W, kH); out.StretchFrom(next, W, 0, kW - W, kH, 0, H, kW, kH - A); break;
        case 58: out.StretchFrom(next, 0, 0, kW, kH, 0, H, kW, kH - H); break;
        case 59: out.StretchFrom(next, 0, 0, kW, kH, 0, 0, kW, kH - H); break;
        case 60: out.StretchFrom(next, 0, 0, kW, kH, 0, 0, kW - W, kH); break;
        case 61: out.StretchFrom(next, 0, 0, kW, kH, W2, 0, kW - W2, kH); break;
    }
    return out;
}

// Slide and zoom of one sprite: the rectangle (L, T, W, H) of it that lies on the screen
// stretched into the rule's destination (a one-coloured picture fills it; a 32-bit one blends
// through its alpha).
struct Stretched {
    int x, y, w, h;
};
Stretched SlideDestination(int id, int c, int L, int T, int W, int H) {
    const int k = c < 8 ? c : 16 - c;
    const int a = (W / 2) * k / 8, b = (H / 2) * k / 8, A = W * k / 8, V = H * k / 8;
    const Stretched d[8] = {{L - a, T + b, W + A, H - b}, {L - a, T, W + A, H - b}, {L, T - b, W - a, H + V},
                            {L + a, T - b, W - a, H + V}, {L, T - b, W, H + b},     {L, T, W, H + b},
                            {L, T, W + a, H},             {L - a, T, W + a, H}};
    return d[id - 54];
}
// The red square at (100, 200), the green one at rest.
Canvas SlideRed(int id, int c) {
    const Stretched r = SlideDestination(id, c, 100, 200, kSide, kSide);
    return Moving([&](Canvas& cv) { cv.Box(r.x, r.y, kRed, 255, r.w, r.h); }, GreenRest());
}
// The red square at (-50, 650), half of it and the rows below 720 off the screen.
Canvas SlideRedCut(int id, int c) {
    const Stretched r = SlideDestination(id, c, 0, 650, 50, 70);
    return Moving([&](Canvas& cv) { cv.Box(r.x, r.y, kRed, 255, r.w, r.h); }, GreenRest());
}
// The glass at (900, 300) over the squares at rest.
Canvas SlideGlass(int id, int c) {
    const Stretched r = SlideDestination(id, c, 900, 300, kSide, kSide);
    Canvas cv = AtRest();
    cv.Box(r.x, r.y, kGlass, kGlassAlpha, r.w, r.h);
    return cv;
}

// The diagonal wipe at step c: right of x = 1200 - y the scene; left of it the scene moved
// down and left by 45 s pixels, black above.
Canvas Wipe(int c) {
    const Canvas next = AtRest();
    if (c == 0) return next;
    const int s = 45 * std::min(c, 7);
    Canvas out;
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x) {
            if (x >= 1200 - y) out.At(x, y) = next.At(x, y);
            else out.At(x, y) = y >= s ? next.At(x + s, y - s) : 0;
        }
    return out;
}

// A square turned about its centre into its 100 x 100 rectangle at (x, y): 7-bit sine and
// cosine, the angle -q x 180 / 255 degrees (direction 0) or +q x 180 / 255 (direction 1);
// positions outside the square leave what lies beneath.
void Turn(Canvas& cv, int x, int y, int64_t e, int64_t d, int direction, uint32_t colour, int level) {
    const int q = std::clamp(Level(e, d), 1, 255);
    const double angle = (direction == 1 ? 1.0 : -1.0) * q * 180.0 / 255.0;
    const double rad = angle * 6.283185307 / 360.0;
    const int sn = static_cast<int>(std::sin(rad) * 128), cs = static_cast<int>(std::cos(rad) * 128);
    for (int j = 0; j < kSide; ++j)
        for (int i = 0; i < kSide; ++i) {
            const int sx = (((i - 50) * cs + (j - 50) * sn) >> 7) + 50;
            const int sy = (((j - 50) * cs - (i - 50) * sn) >> 7) + 50;
            if (sx >= 0 && sx < kSide && sy >= 0 && sy < kSide)
                cv.At(x + i, y + j) = Canvas::Blend(cv.At(x + i, y + j), colour, level);
        }
}
Canvas Turned(int x, int y, int64_t e, int64_t d, int direction) {
    return Moving([&](Canvas& cv) { Turn(cv, x, y, e, d, direction, kRed, 255); }, GreenRest());
}

std::vector<EffectCase> Cases() {
    std::vector<EffectCase> v;
    constexpr int kD = 800;
    // ---- slides (39-42): along the line the command gives; only the moved coordinate is stored,
    // and the end shows the scene at the stored places (what a save of that moment gives back),
    // so a slide off the sprite's own line ends at the sprite's other coordinate.
    v.push_back({"slide_right_ef1", {"ef(1, 1, 100, 0, 300, 800)"}, 39, false, 5, 200,
                 [](Moment m) { return Moving(RedAt(100 + Part(300, m.e, kD), 0), GreenRest()); },
                 {.rx = 400},
                 {{1, 400, 200}}});
    v.push_back({"slide_left_ef2", {"ef(1, 2, 700, 300, 300, 800)"}, 40, false, 5, 200,
                 [](Moment m) { return Moving(RedAt(700 - Part(300, m.e, kD), 300), GreenRest()); },
                 {.rx = 400},
                 {{1, 400, 200}}});
    v.push_back({"slide_down_ef3", {"ef(1, 3, 150, 50, 300, 800)"}, 41, false, 5, 200,
                 [](Moment m) { return Moving(RedAt(150, 50 + Part(300, m.e, kD)), GreenRest()); },
                 {.ry = 350},
                 {{1, 100, 350}}});
    v.push_back({"slide_up_ef4", {"ef(2, 4, 650, 500, 400, 800)"}, 42, false, 5, 200,
                 [](Moment m) { return Moving(RedRest(), GreenAt(650, 500 - Part(400, m.e, kD))); },
                 {.gy = 100},
                 {{2, 600, 100}}});
    // The x of the slides and moves is measured from the sprite's anchor (1: its centre).
    v.push_back({"slide_anchored_ef1", {"ch(1, 6, 1)", "ef(1, 1, 150, 0, 300, 800)"}, 39, false, 5, 200,
                 [](Moment m) { return Moving(RedAt(100 + Part(300, m.e, kD), 0), GreenRest()); },
                 {.rx = 400},
                 {{1, 400, 200}}});
    // ---- moves (43-45): from the sprite's place to (x, y), plain, fading in, fading out
    v.push_back({"move_ef5", {"ef(1, 5, 400, 300, 0, 800)"}, 43, false, 5, 200,
                 [](Moment m) { return Moving(RedAt(100 + Part(300, m.e, kD), 200 + Part(100, m.e, kD)), GreenRest()); },
                 {.rx = 400, .ry = 300},
                 {{1, 400, 300}}});
    v.push_back({"move_anchored_ef5", {"ch(2, 6, 2)", "ef(2, 5, 900, 100, 0, 800)"}, 43, false, 5, 200,
                 [](Moment m) { return Moving(RedRest(), GreenAt(600 + Part(200, m.e, kD), 200 - Part(100, m.e, kD))); },
                 {.gx = 800, .gy = 100},
                 {{2, 800, 100}}});
    // Type 6 first shows the picture named by a4 at (a6, a7), here the green square as sprite 1.
    v.push_back({"move_fading_in_ef6", {"ef(1, 6, 400, 300, \"green\", 800, 50, 60)"}, 44, false, 5, 200,
                 [](Moment m) {
                     return Moving(
                         [&](Canvas& c) { c.Box(50 + Part(350, m.e, kD), 60 + Part(240, m.e, kD), kGreen, Level(m.e, kD)); },
                         GreenRest());
                 },
                 {.red = false},
                 {{1, 400, 300}, {2, 600, 200}},
                 GreenAt(400, 300)});
    v.push_back({"move_fading_out_ef7", {"ef(2, 7, 800, 300, 0, 800)"}, 45, false, 5, 200,
                 [](Moment m) {
                     return Moving(RedRest(), GreenAt(600 + Part(200, m.e, kD), 200 + Part(100, m.e, kD), 255 - Level(m.e, kD)));
                 },
                 {.green = false},
                 {{2, 800, 300, false}}});
    // ---- ghosts (46, 47): two copies drifting together fading in, or apart fading out
    v.push_back({"ghosts_in_ef8", {"ef(1, 8, 300, 400, \"red\", 800, 60)"}, 46, false, 5, 200,
                 [](Moment m) {
                     const int o = 60 - Part(60, m.e, kD), q = Level(m.e, kD);
                     return Moving([&](Canvas& c) { c.Box(300 + o, 400, kRed, q); c.Box(300 - o, 400, kRed, q); }, GreenRest());
                 },
                 {.rx = 300, .ry = 400},
                 {{1, 300, 400}}});
    v.push_back({"ghosts_out_ef9", {"ef(2, 9, 0, 0, 0, 800, 60)"}, 47, false, 5, 200,
                 [](Moment m) {
                     const int o = Part(60, m.e, kD), q = 255 - Level(m.e, kD);
                     return Moving(RedRest(), [&](Canvas& c) { c.Box(600 + o, 200, kGreen, q); c.Box(600 - o, 200, kGreen, q); });
                 },
                 {.green = false},
                 {{2, 600, 200, false}}});
    // ---- quakes (48-51): 8 pixels a step, the room and every square (-1) or one square
    auto quake = [](std::string name, std::string command, int id, int steps, std::vector<Offset> offsets, bool all,
                    int who) {
        return EffectCase{name, {command}, id, true, steps + 1, 33,
                          [=](Moment m) {
                              const Offset o = offsets[static_cast<size_t>(m.step) % offsets.size()];
                              const Offset none{0, 0};
                              const Offset b = all ? o : none, r = all || who == 1 ? o : none, g = all || who == 2 ? o : none;
                              return Shaken(b.x, b.y, r.x, r.y, g.x, g.y);
                          },
                          {},
                          {{1, 100, 200}, {2, 600, 200}}};
    };
    v.push_back(quake("quake_sideways_ef11", "ef(-1, 11)", 48, 6, {{-8, 0}, {8, 0}}, true, 0));
    v.push_back(quake("quake_updown_ef12", "ef(2, 12)", 49, 6, {{0, -8}, {0, 8}}, false, 2));
    v.push_back(quake("quake_round_ef16", "ef(-1, 16)", 50, 4, {{0, 8}, {8, 0}, {0, -8}, {-8, 0}}, true, 0));
    v.push_back(quake("quake_round_back_ef17", "ef(-1, 17)", 51, 4, {{0, 8}, {-8, 0}, {0, -8}, {8, 0}}, true, 0));
    v.push_back(quake("quake_round_back_one_ef17", "ef(1, 17)", 51, 4, {{0, 8}, {-8, 0}, {0, -8}, {8, 0}}, false, 1));
    // ---- shakes (52, 53, 63): 10 steps of 33 ms, the amplitude falling from (10, 6) or (6, 10)
    auto shake = [](std::string name, std::string command, int id, double ax, double ay,
                    std::function<Canvas(Offset)> frame) {
        return EffectCase{name, {command}, id, true, 11, 33,
                          [=](Moment m) { return frame(ShakeAt(m.step, ax, ay, 10)); },
                          {},
                          {{1, 100, 200}, {2, 600, 200}}};
    };
    v.push_back(shake("shake_all_ef18", "ef(-1, 18, 10, 6, 330)", 52, 10, 6,
                      [](Offset o) { return Shaken(o.x, o.y, o.x, o.y, o.x, o.y); }));
    v.push_back(shake("shake_one_tall_ef18", "ef(1, 18, 6, 10, 330)", 52, 6, 10,
                      [](Offset o) { return Shaken(0, 0, o.x, o.y, 0, 0); }));
    // Id 53 on every sprite: the named sprites in turn (the room, red, green) take (x, y),
    // (x, -y), (-x, y).
    v.push_back(shake("shake_each_ef19", "ef(-1, 19, 10, 6, 330)", 53, 10, 6,
                      [](Offset o) { return Shaken(o.x, o.y, o.x, -o.y, -o.x, o.y); }));
    v.push_back(shake("shake_each_one_ef19", "ef(2, 19, 10, 6, 330)", 53, 10, 6,
                      [](Offset o) { return Shaken(0, 0, 0, 0, o.x, o.y); }));
    // Id 63 on every sprite: the normal layer drawn at rest and a crop of it, 2|x| by 2|y| off
    // one corner, stretched over the screen.
    v.push_back(shake("shake_layer_ef29", "ef(-1, 29, 10, 6, 330)", 63, 10, 6, [](Offset o) {
        const int dx = static_cast<int>(o.x), dy = static_cast<int>(o.y);
        const int w = kW - 2 * std::abs(dx), h = kH - 2 * std::abs(dy);
        const Canvas next = AtRest();
        Canvas out;
        out.StretchFrom(next, 0, 0, kW, kH, dx >= 0 ? 2 * std::abs(dx) : 0, dy >= 0 ? 2 * std::abs(dy) : 0, w, h);
        return out;
    }));
    v.push_back(shake("shake_layer_one_ef29", "ef(1, 29, 10, 6, 330)", 63, 10, 6,
                      [](Offset o) { return Shaken(0, 0, o.x, o.y, 0, 0); }));
    // ---- slide and zoom (54-61) and the diagonal wipe (62): sixteen steps, one a tick
    for (int type = 20; type <= 27; ++type) {
        const int id = type + 34;
        v.push_back({"slide_zoom_all_ef" + std::to_string(type), {"ef(-1, " + std::to_string(type) + ")"}, id, false, 17,
                     33, [id](Moment m) { return SlideScene(id, m.step); }, {}, {{1, 100, 200}, {2, 600, 200}}});
        v.push_back({"slide_zoom_one_ef" + std::to_string(type), {"ef(1, " + std::to_string(type) + ")"}, id, false, 17,
                     33, [id](Moment m) { return SlideRed(id, m.step); }, {}, {{1, 100, 200}, {2, 600, 200}}});
    }
    // A sprite partly off the screen: the part on it is stretched, the destination cut at the edges.
    for (int type : {20, 21, 26, 27})
        v.push_back({"slide_zoom_one_cut_ef" + std::to_string(type),
                     {"chon(1, \"red\", -50, 650, 0, 0)", "ef(1, " + std::to_string(type) + ")"}, type + 34, false, 17, 33,
                     [type](Moment m) { return SlideRedCut(type + 34, m.step); },
                     {.rx = -50, .ry = 650},
                     {{1, -50, 650}}});
    // A 32-bit sprite is blended through its alpha.
    v.push_back({"slide_zoom_glass_ef23", {"chon(3, \"glass\", 900, 300, 0, 0)", "ef(3, 23)"}, 57, false, 17, 33,
                 [](Moment m) { return SlideGlass(57, m.step); },
                 {.glass = true},
                 {{3, 900, 300}}});
    // An 8-bit sprite has no stretched drawing: it stays at rest while the effect runs.
    v.push_back({"slide_zoom_8bit_ef20", {"chon(3, \"plain\", 900, 300, 0, 0)", "ef(3, 20)"}, 54, false, 17, 33,
                 [](Moment) { return AtRest({.plain = true}); },
                 {.plain = true},
                 {{3, 900, 300}}});
    v.push_back({"wipe_ef28", {"ef(-1, 28)"}, 62, false, 17, 33, [](Moment m) { return Wipe(m.step); }, {},
                 {{1, 100, 200}}});
    // ---- rotation (64): half a turn in each direction, then hidden
    for (int direction : {0, 1})
        v.push_back({"rotation_dir" + std::to_string(direction) + "_ef30",
                     {"ef(1, 30, 300, 300, " + std::to_string(direction) + ", 800)"}, 64, false, 5, 200,
                     [direction](Moment m) { return Turned(300, 300, m.e, kD, direction); },
                     {.red = false},
                     {{1, 100, 200, false}}});
    // The turning point is measured from the anchor the other way: anchor 1 adds half the width.
    v.push_back({"rotation_anchored_ef30", {"ch(1, 6, 1)", "ef(1, 30, 300, 300, 1, 800)"}, 64, false, 5, 200,
                 [](Moment m) { return Turned(350, 300, m.e, kD, 1); },
                 {.red = false},
                 {{1, 100, 200, false}}});
    v.push_back({"rotation_glass_ef30", {"chon(3, \"glass\", 900, 300, 0, 0)", "ef(3, 30, 900, 300, 0, 800)"}, 64, false, 5,
                 200,
                 [](Moment m) {
                     Canvas cv = AtRest();
                     Turn(cv, 900, 300, m.e, kD, 0, kGlass, kGlassAlpha);
                     return cv;
                 },
                 {},
                 {{3, 900, 300, false}}});
    // The turned picture is drawn at the turning place wherever the sprite rests, off the screen too.
    v.push_back({"rotation_from_off_screen_ef30", {"chon(1, \"red\", 1300, 200, 0, 0)", "ef(1, 30, 300, 300, 0, 800)"}, 64,
                 false, 5, 200,
                 [](Moment m) { return Turned(300, 300, m.e, kD, 0); },
                 {.red = false},
                 {{1, 1300, 200, false}}});
    // An 8-bit sprite has no turned drawing: it stays at rest (not at the turning place) until
    // it is hidden.
    v.push_back({"rotation_8bit_ef30", {"ch(3, 6, 1)", "chon(3, \"plain\", 950, 300, 0, 0)", "ef(3, 30, 950, 300, 0, 800)"},
                 64, false, 5, 200,
                 [](Moment) { return AtRest({.plain = true}); },
                 {},
                 {{3, 900, 300, false}}});
    // ---- group moves (65-67) of the moves queued by efex 11-13
    v.push_back({"group_plain_efex1", {"efex(1, 11, 500, 0)", "efex(2, 11, 800, 100)", "efex(0, 1, 800)"}, 65, false, 5, 200,
                 [](Moment m) {
                     return Moving(RedAt(100 + Part(400, m.e, kD), 200 - Part(200, m.e, kD)),
                                   GreenAt(600 + Part(200, m.e, kD), 200 - Part(100, m.e, kD)));
                 },
                 {.rx = 500, .ry = 0, .gx = 800, .gy = 100},
                 {{1, 500, 0}, {2, 800, 100}}});
    // efex 12 shows a picture first (the red square as sprite 2, at (700, 500)), then queues its move.
    v.push_back({"group_fading_in_efex2",
                 {"efex(1, 11, 500, 0)", "efex(2, 12, 800, 100, \"red\", 700, 500)", "efex(0, 2, 800)"}, 66, false, 5, 200,
                 [](Moment m) {
                     const int q = Level(m.e, kD);
                     return Moving(RedAt(100 + Part(400, m.e, kD), 200 - Part(200, m.e, kD), q),
                                   RedAt(700 + Part(100, m.e, kD), 500 - Part(400, m.e, kD), q));
                 },
                 {.rx = 500, .ry = 0, .green = false},
                 {{1, 500, 0}, {2, 800, 100}},
                 RedAt(800, 100)});
    // A sprite plays the first of its queued moves; NON (65523) keeps the sprite's x.
    v.push_back({"group_first_move_efex1", {"efex(1, 11, 500, 0)", "efex(1, 11, 900, 600)", "efex(2, 11, 65523, 400)",
                                            "efex(0, 1, 800)"},
                 65, false, 5, 200,
                 [](Moment m) {
                     return Moving(RedAt(100 + Part(400, m.e, kD), 200 - Part(200, m.e, kD)), GreenAt(600, 200 + Part(200, m.e, kD)));
                 },
                 {.rx = 500, .ry = 0, .gy = 400},
                 {{1, 500, 0}, {2, 600, 400}}});
    // efex 13 hides its sprite at the end; a sprite without a move stays at rest.
    v.push_back({"group_fading_out_efex3", {"efex(2, 13, 800, 100)", "efex(0, 3, 800)"}, 67, false, 5, 200,
                 [](Moment m) {
                     return Moving(RedRest(), GreenAt(600 + Part(200, m.e, kD), 200 - Part(100, m.e, kD), 255 - Level(m.e, kD)));
                 },
                 {.green = false},
                 {{1, 100, 200}, {2, 600, 200, false}}});
    return v;
}

class SpriteEffectVariantTest : public SpriteWorld, public ::testing::WithParamInterface<EffectCase> {
protected:
    void SetUp() override {
        SpriteWorld::SetUp();
        services.files.AddFile("GRP/room.bmp", PatternBackground());
        Picture("red", kSide, kSide, kRed | 0xFF000000u);
        Picture("green", kSide, kSide, kGreen | 0xFF000000u);
        std::vector<uint8_t> glass(static_cast<size_t>(kSide) * kSide * 4);
        for (size_t i = 0; i < static_cast<size_t>(kSide) * kSide; ++i) {
            const uint32_t px = kGlass | static_cast<uint32_t>(kGlassAlpha) << 24;
            std::memcpy(&glass[4 * i], &px, 4);
        }
        services.files.AddFile("GRP/glass.abm", tools::EncodeAbm32(kSide, kSide, glass));
        std::array<uint8_t, 1024> palette{};
        std::memcpy(&palette[4], &kPlain, 3);
        const std::vector<uint8_t> indices(static_cast<size_t>(kSide) * kSide, 1), opaque(indices.size(), 255);
        services.files.AddFile("GRP/plain.abm", tools::EncodeAbmIndexed(kSide, kSide, indices, opaque, palette));
        Run("spr", "(4)");
        Run("bgon", "(\"room\", 0, 0)");
        Run("chon", "(1, \"red\", 100, 200, 0, 0)");
        Run("chon", "(2, \"green\", 600, 200, 0, 0)");
        ComposeScene();
        MsgCreateWindows(2);
        g_apMsgWindow[0]->m_nState = WND_CLOSED;
        g_apMsgWindow[1]->m_nState = WND_SHOWN;
        g_nCurrentWindow = 0;
        g_CentralFlags.m_bWindowsHidden = 0;
    }
    // "word(args)" run as a command.
    void Command(const std::string& c) {
        const size_t paren = c.find('(');
        Run(c.substr(0, paren).c_str(), c.substr(paren));
    }
    // The screen against the canvas, B, G, R of every pixel; both written as PNGs when they differ.
    ::testing::AssertionResult Shows(const Canvas& want, const std::string& tag) {
        for (int y = 0; y < kH; ++y)
            for (int x = 0; x < kW; ++x) {
                const uint32_t got = Px(g_pvsScreen, x, y) & 0xFFFFFFu;
                if (got == want.At(x, y)) continue;
                std::vector<uint8_t> bgra(static_cast<size_t>(kW) * kH * 4);
                for (size_t i = 0; i < want.px.size(); ++i) std::memcpy(&bgra[4 * i], &want.px[i], 4);
                return ::testing::AssertionFailure()
                       << "at (" << x << ", " << y << ") the screen has " << std::hex << got << ", the rule " << want.At(x, y)
                       << std::dec << "; written to " << compose_test::DumpPng(g_pvsScreen, "effect_" + tag + "_got")
                       << " and " << compose_test::DumpPng(bgra.data(), "effect_" + tag + "_rule");
            }
        return ::testing::AssertionSuccess();
    }
};

TEST_P(SpriteEffectVariantTest, EveryFrameFollowsTheRule) {
    const EffectCase& c = GetParam();
    for (const std::string& command : c.commands) Command(command);
    const uint32_t start = platform::Clock().NowMs();
    ASSERT_EQ(g_aEffectSlot[0].id, c.id);
    EXPECT_EQ(g_WaitState, PND_EFFECT);
    EXPECT_EQ(g_nSpriteEffectStep, 0);
    // Quakes and shakes show the current window; the others take every window off the picture.
    EXPECT_EQ(g_apMsgWindow[0]->m_nState, c.windowStays ? WND_SHOWN : WND_CLOSED);
    EXPECT_EQ(g_apMsgWindow[1]->m_nState, c.windowStays ? WND_SHOWN : WND_CLOSED);
    EXPECT_EQ(g_CentralFlags.m_bWindowsHidden, c.windowStays ? 0 : 1);

    for (int tick = 0; tick < c.ticks; ++tick) {
        SCOPED_TRACE(c.name + " tick " + std::to_string(tick));
        services.clock.Advance(tick == 0 ? 1 : c.tickMs);
        EXPECT_EQ(EffectFrameTick(), 1);
        const int64_t e = platform::Clock().NowMs() - start;
        const bool last = tick == c.ticks - 1;
        ASSERT_EQ(g_aEffectSlot[0].id, last ? 0 : c.id) << "the effect ends on its last tick";
        if (!last) {
            ASSERT_TRUE(Shows(c.frame({tick, e}), c.name + "_" + std::to_string(tick)));
            EXPECT_EQ(g_WaitState, PND_EFFECT);
        }
    }
    // The end: the scene at rest where the effect left the sprites, in every screen.
    Canvas end = AtRest(c.end);
    if (c.endExtra) c.endExtra(end);
    EXPECT_TRUE(Shows(end, c.name + "_end"));
    EXPECT_EQ(std::memcmp(g_pvsPrev->pixels, g_pvsScreen->pixels, static_cast<size_t>(kW) * kH * 4), 0);
    EXPECT_EQ(std::memcmp(g_pvsScene->pixels, g_pvsScreen->pixels, static_cast<size_t>(kW) * kH * 4), 0);
    EXPECT_EQ(g_WaitState, PND_NONE);
    EXPECT_EQ(g_nSpriteEffectStep, 0);
    for (const EffectSlot& s : g_aEffectSlot) EXPECT_EQ(s.id, 0) << "the queue is empty";
    for (const Stored& s : c.stored) {
        const GrpImage& g = *g_apSprite[static_cast<size_t>(s.n)];
        EXPECT_EQ(g.x, s.x) << "sprite " << s.n;
        EXPECT_EQ(g.y, s.y) << "sprite " << s.n;
        EXPECT_EQ(g.name[0] != '\0', s.named) << "sprite " << s.n;
    }
}

// Skipping ends every effect on its first tick with the same end (effects off goes the same
// way, through the same check).
TEST_P(SpriteEffectVariantTest, SkippingEndsOnTheFirstTickWithTheSameEnd) {
    const EffectCase& c = GetParam();
    g_nSkipState = SKIP_MODE;
    for (const std::string& command : c.commands) Command(command);
    ASSERT_EQ(g_aEffectSlot[0].id, c.id);
    services.clock.Advance(1);
    EXPECT_EQ(EffectFrameTick(), 1);
    EXPECT_EQ(g_aEffectSlot[0].id, 0);
    EXPECT_EQ(g_WaitState, PND_NONE);
    Canvas end = AtRest(c.end);
    if (c.endExtra) c.endExtra(end);
    EXPECT_TRUE(Shows(end, c.name + "_skipped"));
    for (const Stored& s : c.stored) {
        const GrpImage& g = *g_apSprite[static_cast<size_t>(s.n)];
        EXPECT_EQ(g.x, s.x) << "sprite " << s.n;
        EXPECT_EQ(g.y, s.y) << "sprite " << s.n;
        EXPECT_EQ(g.name[0] != '\0', s.named) << "sprite " << s.n;
    }
    g_nSkipState = SKIP_NORMAL;
}

INSTANTIATE_TEST_SUITE_P(Types, SpriteEffectVariantTest, ::testing::ValuesIn(Cases()),
                         [](const ::testing::TestParamInfo<EffectCase>& info) { return info.param.name; });

}  // namespace
