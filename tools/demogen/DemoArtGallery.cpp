#include "DemoArtGallery.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "DemoFiles.h"
#include "HuffPack.h"
#include "ImageEncode.h"

namespace fs = std::filesystem;

namespace tools {
namespace {

constexpr int kW = 1280, kH = 720;
constexpr int kThumbW = 256, kThumbH = 144;
const double kPi = std::acos(-1.0);

struct Writer {
    const fs::path& dir;
    bool ok = true;
    void operator()(const std::string& name, const std::vector<std::byte>& data) {
        if (WriteDemoFile(dir / name, data)) return;
        std::fprintf(stderr, "ixa-demoart: cannot write %s\n", (dir / name).string().c_str());
        ok = false;
    }
};

std::vector<std::byte> Bmp24(const DemoCanvas& c) { return EncodeBmp24(c.Width(), c.Height(), c.Bgra()); }
std::vector<std::byte> Abm32(const DemoCanvas& c) { return EncodeAbm32(c.Width(), c.Height(), c.Bgra()); }

void StarField(DemoCanvas& c, uint32_t seed, int count, double y0, double y1) {
    DemoRandom rnd(seed);
    for (int i = 0; i < count; ++i) {
        const double x = rnd.Unit() * c.Width(), y = y0 + rnd.Unit() * (y1 - y0), r = 0.6 + rnd.Unit() * 1.8;
        c.Circle(x, y, r, {255, 250, 230}, 0.4 + rnd.Unit() * 0.6);
        if (r > 2.0) c.Glow(x, y, r * 5, {200, 210, 255}, 0.35);
    }
}

// The box average of the picture's window (x0, y0, w, h) into the thumbnail page at (tx, ty).
void PutThumb(DemoCanvas& page, int tx, int ty, const DemoCanvas& pic, int x0, int y0, int w, int h) {
    const auto& px = pic.Bgra();
    for (int y = 0; y < kThumbH; ++y)
        for (int x = 0; x < kThumbW; ++x) {
            const int sx0 = x0 + x * w / kThumbW, sx1 = x0 + (x + 1) * w / kThumbW;
            const int sy0 = y0 + y * h / kThumbH, sy1 = y0 + (y + 1) * h / kThumbH;
            double sum[3] = {};
            int n = 0;
            for (int sy = sy0; sy < sy1; ++sy)
                for (int sx = sx0; sx < sx1; ++sx, ++n)
                    for (int k = 0; k < 3; ++k) sum[k] += px[(static_cast<size_t>(sy) * pic.Width() + sx) * 4 + k];
            const Rgb c{static_cast<uint8_t>(sum[2] / n), static_cast<uint8_t>(sum[1] / n), static_cast<uint8_t>(sum[0] / n)};
            page.Blend(tx + x, ty + y, c, 1.0);
        }
}

// The page behind the thumbnails: a night-blue board with the screen's name and a sunken frame
// at each slot of the button table that holds an entry of the list (the first `slots`); the
// screen draws nothing in a slot without one, so it stays plain board.
DemoCanvas DrawPageBack(const char* title, Rgb tint, int slots) {
    DemoCanvas c(kW, kH);
    c.VerticalGradient({{0, {10, 14, 40}}, {0.7, Mix({24, 30, 70}, tint, 0.3)}, {1, Mix({40, 40, 90}, tint, 0.4)}});
    StarField(c, 91, 160, 0, kH);
    c.Text(60, 50, title, 6, {255, 236, 180});
    c.Rect(60, 104, 150, 4, {255, 236, 180}, 0.6);
    const int xs[3] = {240, 530, 820}, ys[3] = {132, 329, 528};
    for (int i = 0; i < slots; ++i) {
        const int x = xs[i % 3], y = ys[i / 3];
        c.RoundRect(x - 8, y - 8, kThumbW + 16, kThumbH + 16, 10, {150, 170, 230}, 0.5);
        c.Rect(x, y, kThumbW, kThumbH, {6, 8, 22});
    }
    return c;
}

// One plate of the parts image in its three states (normal, under the cursor, pressed).
void Plate(DemoCanvas& c, int x, int y, int w, int h, int state, const std::string& label, double s) {
    const Rgb fills[3] = {{24, 32, 78}, {52, 74, 150}, {210, 170, 80}};
    const Rgb rims[3] = {{150, 170, 230}, {230, 236, 255}, {255, 230, 160}};
    c.RoundRect(x + 1, y + 1, w - 2, h - 2, 10, rims[state], 0.95);
    c.RoundRect(x + 4, y + 4, w - 8, h - 8, 8, fills[state], 0.92);
    c.Text(x + (w - DemoCanvas::TextWidth(label, s)) / 2, y + (h - 7 * s) / 2, label, s, {255, 250, 235});
}

// The parts image (696 x 528): list tabs 0 to 2 (232 x 128) in three rows of states, the page
// buttons (48 x 48) and back (128 x 48) from row 384 on.
DemoCanvas DrawParts() {
    DemoCanvas c(696, 528);
    for (int state = 0; state < 3; ++state) {
        for (int tab = 0; tab < 3; ++tab) Plate(c, tab * 232, state * 128, 232, 128, state, "LIST " + std::to_string(tab + 1), 4);
        for (int page = 0; page < 10; ++page) Plate(c, page * 48, 384 + state * 48, 48, 48, state, std::to_string(page + 1), 3);
        Plate(c, 480, 384 + state * 48, 128, 48, state, "BACK", 3);
    }
    return c;
}

// A group or scene not seen yet: a dim plate with a lock.
DemoCanvas DrawLocked() {
    DemoCanvas c(kThumbW, kThumbH);
    c.RoundRect(0, 0, kThumbW, kThumbH, 8, {30, 34, 60}, 0.9);
    c.RoundRect(104, 52, 48, 30, 14, {150, 160, 200}, 1.0);
    c.RoundRect(112, 60, 32, 26, 10, {30, 34, 60}, 1.0);
    c.RoundRect(96, 72, 64, 48, 6, {150, 160, 200}, 1.0);
    c.Circle(128, 92, 6, {30, 34, 60});
    return c;
}

// The night sky twice the screen's height: the upper half more sky, the lower half the night
// background itself (the story shows that half, the viewer pans up from it).
DemoCanvas DrawTallSky(const DemoCanvas& night) {
    DemoCanvas c(kW, 2 * kH);
    c.VerticalGradient({{0, {2, 2, 12}}, {0.5, {4, 6, 24}}, {1, {4, 6, 24}}});
    StarField(c, 57, 520, 0, kH);
    c.Glow(900, 260, 200, {120, 90, 170}, 0.25);  // a faint band of the milky way
    c.Glow(500, 420, 260, {90, 100, 170}, 0.25);
    const auto& px = night.Bgra();
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x) {
            const uint8_t* p = &px[(static_cast<size_t>(y) * kW + x) * 4];
            c.Blend(x, kH + y, {p[2], p[1], p[0]}, 1.0);
        }
    return c;
}

// The telescope's view: the eyepiece's round field of stars (cell 0) and three cells of the
// chosen star's light growing and fading over it.
std::vector<std::vector<uint8_t>> DrawScopeCells() {
    const double cx = 640, cy = 360;
    DemoCanvas base(kW, kH, {0, 0, 0}, 255);
    base.Circle(cx, cy, 330, {40, 44, 70});
    base.Circle(cx, cy, 320, {6, 8, 26});
    DemoCanvas field(kW, kH);
    StarField(field, 13, 260, 40, 680);
    const auto& f = field.Bgra();
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x) {
            const double d = std::hypot(x - cx, y - cy);
            const uint8_t* p = &f[(static_cast<size_t>(y) * kW + x) * 4];
            if (d < 318 && p[3]) base.Blend(x, y, {p[2], p[1], p[0]}, p[3] / 255.0);
        }
    base.Circle(cx, cy, 8, {255, 250, 220});
    std::vector<std::vector<uint8_t>> cells{base.Bgra()};
    for (int i = 1; i <= 3; ++i) {
        DemoCanvas glow(kW, kH);
        glow.Glow(cx, cy, 40.0 + 30 * i, {255, 240, 200}, 0.35 + 0.15 * i);
        for (int k = 0; k < 4; ++k) {
            const double a = k * kPi / 2 + i * 0.2, len = 30.0 + 25 * i;
            glow.Line(cx, cy, cx + len * std::cos(a), cy + len * std::sin(a), 2.0, {255, 250, 235}, 0.8);
        }
        glow.Circle(cx, cy, 8.0 + i, {255, 252, 235});
        cells.push_back(glow.Bgra());
    }
    return cells;
}

}  // namespace

bool WriteGalleryArt(const fs::path& dir, const DemoCanvas& night, const DemoCanvas& past, const DemoCanvas& field) {
    Writer write{dir};
    const DemoCanvas sky = DrawTallSky(night);
    const auto scope = DrawScopeCells();
    DemoCanvas scopeCell0(kW, kH);
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x) {
            const uint8_t* p = &scope[0][(static_cast<size_t>(y) * kW + x) * 4];
            scopeCell0.Blend(x, y, {p[2], p[1], p[0]}, 1.0);
        }

    write("cg_sky.cmp", HuffPack(Bmp24(sky)));
    write("cg_scope.cmp", HuffPack(EncodeStrip(1, kW, kH, scope, {{0, {0, 1, 2, 3, 2, 1}}})));

    // The gallery: one list of four groups (the past, the night sky, the telescope's view, the
    // meadow).
    write("cgm_bk0.bmp", Bmp24(DrawPageBack("CG GALLERY", {120, 90, 170}, 4)));
    write("cgm_cp.abm", Abm32(DrawParts()));
    write("cgm_no.abm", Abm32(DrawLocked()));
    DemoCanvas thumbs(768, 432, {0, 0, 0}, 255);
    PutThumb(thumbs, 0, 0, past, 0, 0, kW, kH);
    PutThumb(thumbs, 256, 0, sky, 0, kH, kW, kH);
    PutThumb(thumbs, 512, 0, scopeCell0, 0, 0, kW, kH);
    PutThumb(thumbs, 0, 144, field, 0, 0, kW, kH);
    write("cgm000.bmp", Bmp24(thumbs));

    // The replay: one list of two scenes (the night of the meteors, the search for すず).
    write("hm_bk0.bmp", Bmp24(DrawPageBack("SCENE REPLAY", {170, 90, 110}, 2)));
    write("hm_cp.abm", Abm32(DrawParts()));
    write("hm_no.abm", Abm32(DrawLocked()));
    DemoCanvas scenes(768, 432, {0, 0, 0}, 255);
    PutThumb(scenes, 0, 0, night, 0, 0, kW, kH);
    PutThumb(scenes, 256, 0, field, 0, 0, kW, kH);
    write("hm000.bmp", Bmp24(scenes));
    return write.ok;
}

}  // namespace tools
