// The settings screen of the demo game: two night-blue pages whose labels sit beside the
// places of the screen's items, and the parts the engine draws over them.
#include "DemoArtConfig.h"

#include <string>
#include <vector>

#include "DemoCanvas.h"
#include "DemoFiles.h"
#include "ImageEncode.h"

namespace tools {

namespace {

constexpr int kW = 1280, kH = 720;
const Rgb kInk{235, 240, 255}, kDim{150, 165, 215}, kGold{255, 220, 140}, kNight{14, 18, 48};

void Label(DemoCanvas& c, double x, double y, const char* text, double s = 3, Rgb colour = kInk) {
    c.Text(x, y, text, s, colour);
}

// The groove a slider's knob runs in: from the knob's place over its 306 pixels of travel.
void Track(DemoCanvas& c, int x, int y) {
    c.RoundRect(x, y + 14, 16 + 306, 12, 6, {6, 8, 20});
    c.RoundRect(x + 2, y + 16, 16 + 302, 8, 4, {60, 70, 130}, 0.8);
}

// The labels follow the places of the screen's items: a group's title (gold) above its row, an
// option's name right of its radio button, at the button's middle.
constexpr double kTitleLift = 31;  // a title's top above its row of 48-pixel buttons

void Title(DemoCanvas& c, double x, int rowY, const char* text) { Label(c, x, rowY - kTitleLift, text, 3, kGold); }
// The option right of a radio button at (x, y), s its size; the smaller ones a little closer.
void Option(DemoCanvas& c, int x, int y, const char* text, double s = 3) {
    Label(c, x + (s < 3 ? 52 : 56), y + 24 - 3.5 * s, text, s);
}

DemoCanvas Page(int page) {
    DemoCanvas c(kW, kH, kNight, 255);
    c.VerticalGradient({{0.0, {10, 14, 40}}, {1.0, {30, 36, 80}}});
    c.RoundRect(16, 104, kW - 32, 530, 24, {150, 170, 230}, 0.18);
    c.RoundRect(20, 108, kW - 40, 522, 21, {12, 16, 44}, 0.85);
    // Both tabs as the current page shows them: the engine draws the other one.
    const Rgb tabFill[2] = {page == 0 ? Rgb{200, 160, 70} : Rgb{30, 40, 90}, page == 1 ? Rgb{200, 160, 70} : Rgb{30, 40, 90}};
    for (int t = 0; t < 2; ++t) {
        const int x = t == 0 ? 32 : 1016;
        c.RoundRect(x + 1, 28, 230, 62, 14, {170, 190, 240}, 0.95);
        c.RoundRect(x + 4, 31, 224, 56, 11, tabFill[t], 0.97);
        const char* name = t == 0 ? "DISPLAY" : "SOUND";
        c.Text(x + (232 - DemoCanvas::TextWidth(name, 4)) / 2, 45, name, 4, t == page ? Rgb{30, 20, 10} : kInk);
    }
    c.Text(640 - DemoCanvas::TextWidth("SETTINGS", 5) / 2, 42, "SETTINGS", 5, kGold);
    // The radio groups: the title over the first button, each option beside its button (where
    // the buttons stand close together, a size smaller).
    struct Choice {
        int x;
        const char* name;
    };
    struct Group {
        int page, y;
        const char* title;
        std::vector<Choice> options;
        double size = 3;
    };
    const Group groups[] = {
        {0, 154, "SCREEN", {{128, "WINDOW"}, {338, "FULL SCREEN"}}},
        {0, 249, "EFFECTS", {{175, "ON"}, {385, "OFF"}}},
        {0, 342, "TEXT SPEED", {{97, "SLOW"}, {236, "MID"}, {368, "FAST"}, {482, "NOW"}}, 2.5},
        {0, 154, "STOP VOICE ON CLICK", {{765, "ON"}, {975, "OFF"}}},
        {0, 249, "CURSOR GLIDE", {{788, "ON"}, {998, "OFF"}}},
        {0, 342, "SKIP", {{788, "ALL"}, {998, "READ"}}},
        {1, 437, "VOICE DUCKING", {{119, "ON"}, {347, "OFF"}}},
        {1, 531, "GROUP A", {{56, "ON"}, {147, "OFF"}}, 2.5},
        {1, 531, "GROUP B", {{329, "ON"}, {420, "OFF"}}, 2.5},
    };
    for (const Group& g : groups) {
        if (g.page != page) continue;
        Title(c, g.options.front().x, g.y, g.title);
        for (const Choice& o : g.options) Option(c, o.x, g.y, o.name, g.size);
    }
    if (page == 0) {
        // The auto speed: its slider's ends named beside the groove.
        Title(c, 174, 442, "AUTO SPEED");
        Track(c, 174, 442);
        Label(c, 174 - 10 - DemoCanvas::TextWidth("SLOW", 2), 455, "SLOW", 2, kDim);
        Label(c, 174 + 16 + 306 + 10, 455, "FAST", 2, kDim);
        Title(c, 109, 532, "FONT");
        c.RoundRect(176, 532, 342, 52, 10, {6, 8, 20}, 0.95);
        Title(c, 754, 436, "WINDOW OPACITY");
        c.RoundRect(748, 442, 384, 92, 8, {150, 170, 230}, 0.6);
        Track(c, 787, 539);
    } else {
        // Sliders with their switch in front; the row's title above the groove.
        const int rows[] = {154, 249, 343};
        const char* left[] = {"MUSIC", "VOICE", "EFFECTS"};
        const char* right[] = {"VOICE AA", "VOICE GA", "OTHER VOICES"};
        for (int i = 0; i < 3; ++i) {
            Title(c, 196, rows[i], left[i]);
            Track(c, 196, rows[i]);
            Title(c, 883, rows[i], right[i]);
            Track(c, 883, rows[i]);
        }
    }
    return c;
}

// 584 x 384: the tabs (three cells each), reset and back, the radio, switch and arrow cells,
// and the slider knob.
DemoCanvas Parts() {
    DemoCanvas c(584, 384);
    const Rgb fills[3] = {{30, 40, 90}, {70, 90, 170}, {200, 160, 70}};
    auto plate = [&](int x, int y, int w, int h, int cell, const char* label, double s) {
        c.RoundRect(x + 1, y + 1, w - 2, h - 2, 14, {170, 190, 240}, 0.95);
        c.RoundRect(x + 4, y + 4, w - 8, h - 8, 11, fills[cell], 0.97);
        c.Text(x + (w - DemoCanvas::TextWidth(label, s)) / 2, y + (h - 7 * s) / 2, label, s,
               cell == 2 ? Rgb{30, 20, 10} : kInk);
    };
    for (int cell = 0; cell < 3; ++cell) {
        plate(0, cell * 64, 232, 64, cell, "DISPLAY", 4);
        plate(232, cell * 64, 232, 64, cell, "SOUND", 4);
        plate(0, 192 + cell * 64, 216, 64, cell, "RESET", 4);
        plate(216, 192 + cell * 64, 128, 64, cell, "BACK", 4);
    }
    // Radio: normal, under the cursor, chosen, and the fourth cell as normal.
    for (int cell = 0; cell < 4; ++cell) {
        const double cx = 344 + cell * 48 + 24, cy = 192 + 24;
        const bool lit = cell == 1, chosen = cell == 2;
        c.Circle(cx, cy, 18, lit ? Rgb{230, 236, 255} : Rgb{150, 170, 230});
        c.Circle(cx, cy, 14, kNight);
        if (chosen) c.Circle(cx, cy, 9, kGold);
        else if (lit) c.Circle(cx, cy, 6, {120, 140, 210}, 0.8);
    }
    // Switch (the sound is on unless pressed): normal, under the cursor, off, off under the cursor.
    for (int cell = 0; cell < 4; ++cell) {
        const double x = 344 + cell * 48, y = 240;
        const bool lit = cell == 1 || cell == 3, off = cell == 2;
        c.RoundRect(x + 4, y + 4, 40, 40, 8, lit ? Rgb{230, 236, 255} : Rgb{150, 170, 230});
        c.RoundRect(x + 7, y + 7, 34, 34, 6, off ? Rgb{90, 20, 30} : kNight);
        c.Rect(x + 13, y + 19, 6, 10, off ? Rgb{200, 120, 120} : kInk);
        c.Triangle(x + 19, y + 24, x + 29, y + 13, x + 29, y + 35, off ? Rgb{200, 120, 120} : kInk);
        if (off) c.Line(x + 11, y + 11, x + 37, y + 37, 3, {255, 90, 90});
    }
    // Previous and next face: three cells each.
    for (int cell = 0; cell < 3; ++cell) {
        const double x = 344 + cell * 40;
        for (int dir = 0; dir < 2; ++dir) {
            const double y = 288 + dir * 40;
            c.RoundRect(x + 2, y + 2, 36, 36, 8, {170, 190, 240}, 0.95);
            c.RoundRect(x + 4, y + 4, 32, 32, 6, fills[cell], 0.97);
            const Rgb ink = cell == 2 ? Rgb{30, 20, 10} : kInk;
            if (dir == 0) c.Triangle(x + 12, y + 20, x + 27, y + 10, x + 27, y + 30, ink);
            else c.Triangle(x + 28, y + 20, x + 13, y + 10, x + 13, y + 30, ink);
        }
    }
    // The knob: normal, under the cursor, held.
    for (int cell = 0; cell < 3; ++cell) {
        const double x = 536 + cell * 16;
        c.RoundRect(x + 1, 193, 14, 38, 6, cell == 0 ? Rgb{150, 170, 230} : cell == 1 ? Rgb{230, 236, 255} : kGold);
        c.Rect(x + 6, 200, 4, 24, kNight, 0.6);
    }
    return c;
}

// The message window the preview blends over the story's picture at the opacity setting, as
// the story draws its window: the panel with its rim, and no text (the story draws its text at
// full strength over the window, so text in this picture would be dimmed with it). Where the
// preview looks (372 x 80 from 479, 93) the panel's corner and rim show.
DemoCanvas MessageWindow() {
    DemoCanvas c(1280, 288);
    c.RoundRect(499, 111, 781, 177, 18, {12, 16, 40}, 1.0);
    c.RoundRect(505, 117, 769, 165, 14, {150, 170, 230}, 0.45);
    c.RoundRect(508, 120, 763, 159, 12, {12, 16, 40}, 1.0);
    for (int i = 0; i < 5; ++i) c.Circle(760 + i * 22, 134, 3, {255, 230, 150}, 0.8);
    return c;
}

}  // namespace

bool WriteConfigArt(const std::filesystem::path& dir) {
    bool ok = true;
    auto put = [&](const char* name, const std::vector<std::byte>& data) { ok = WriteDemoFile(dir / name, data) && ok; };
    for (int page = 0; page < 2; ++page) {
        const DemoCanvas p = Page(page);
        put(page == 0 ? "cfm_bk0.bmp" : "cfm_bk1.bmp", EncodeBmp24(p.Width(), p.Height(), p.Bgra()));
    }
    const DemoCanvas parts = Parts();
    put("cfm_cp.abm", EncodeAbm32(parts.Width(), parts.Height(), parts.Bgra()));
    const DemoCanvas window = MessageWindow();
    put("msgwnd1.abm", EncodeAbm32(window.Width(), window.Height(), window.Bgra()));
    return ok;
}

}  // namespace tools
