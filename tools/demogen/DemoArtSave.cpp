// The save and load screens of the demo game. Rectangles follow the screens' button tables:
// rows 560x56 at (664, 96 + 60 i), page buttons 48x48 from (710, 41), back 128x48 at
// (256, 632), the thumbnail area 560x315 at (43, 157), the quick-save row at (40, 536); in the
// dialog the comment field 512x40 at (384, 336) of the screen, (212, 210) of the box.
#include "DemoArtSave.h"

#include <cmath>
#include <cstdio>
#include <string>

#include "DemoFiles.h"
#include "ImageEncode.h"

namespace tools {

namespace {

constexpr int kW = 1280, kH = 720;

// Both screens share one layout. `load` switches the gradient, the star seed and the title, and
// adds the quick-save heading, so a moved rectangle moves on both.
DemoCanvas DrawBack(bool load) {
    DemoCanvas c(kW, kH, {}, 255);
    if (load) c.VerticalGradient({{0, {10, 24, 40}}, {0.7, {24, 60, 80}}, {1, {40, 80, 90}}});
    else c.VerticalGradient({{0, {16, 12, 44}}, {0.7, {48, 34, 96}}, {1, {80, 56, 110}}});
    // A fixed seed per screen repeats the same stars on each run, while the two screens differ.
    DemoRandom rnd(load ? 31 : 29);
    for (int i = 0; i < 160; ++i) c.Circle(rnd.Unit() * kW, rnd.Unit() * kH, 0.6 + rnd.Unit() * 1.2, {255, 250, 230}, 0.5);
    const char* title = load ? "LOAD" : "SAVE";
    // The dark copy, 4 pixels right and down, comes first so that the coloured title covers it and
    // leaves only a shadow.
    c.Text(48, 40, title, 9, {0, 0, 20}, 0.6);
    c.Text(44, 36, title, 9, load ? Rgb{170, 240, 230} : Rgb{255, 220, 150});
    // The thumbnail's frame; the area itself is what shows while no thumbnail is shown.
    c.RoundRect(31, 145, 584, 339, 12, {220, 230, 255}, 0.8);
    // Painted over the frame, which reaches 12 pixels past this area on each side: 43 - 12 = 31
    // and 560 + 24 = 584.
    c.Rect(43, 157, 560, 315, {8, 10, 26});
    const char* none = "NO PICTURE";
    c.Text(43 + 280 - DemoCanvas::TextWidth(none, 3) / 2, 157 + 150, none, 3, {90, 100, 140});
    if (load) c.Text(44, 508, "QUICK SAVE", 2, {170, 240, 230});
    return c;
}

DemoCanvas DrawParts(bool load) {
    DemoCanvas c(680, 312);
    const Rgb edge = load ? Rgb{150, 230, 220} : Rgb{240, 210, 150};
    const Rgb fills[3] = {{20, 26, 60}, {50, 70, 140}, {190, 150, 70}};
    for (int cell = 0; cell < 3; ++cell) {
        const double y = cell * 56;
        c.RoundRect(1, y + 1, 558, 54, 10, edge, 0.85);
        c.RoundRect(3, y + 3, 554, 50, 9, fills[cell], 0.92);
        c.Circle(28, y + 28, 9, edge, 0.9);
        c.Circle(28, y + 28, 5, fills[cell], 1.0);
    }
    for (int i = 0; i < 10; ++i) {
        const std::string n = std::to_string(i + 1);
        for (int cell = 0; cell < 3; ++cell) {
            const double x = 48 * i, y = 168 + 48 * cell;
            c.RoundRect(x + 2, y + 2, 44, 44, 10, edge, 0.9);
            c.RoundRect(x + 4, y + 4, 40, 40, 8, fills[cell], 0.95);
            c.Text(x + 24 - DemoCanvas::TextWidth(n, 3) / 2, y + 15, n, 3, cell == 2 ? Rgb{30, 20, 10} : Rgb{240, 244, 255});
        }
    }
    for (int cell = 0; cell < 3; ++cell) {
        const double y = 168 + 48 * cell;
        c.RoundRect(481, y + 1, 126, 46, 12, edge, 0.9);
        c.RoundRect(484, y + 4, 120, 40, 10, fills[cell], 0.95);
        c.Text(544 - DemoCanvas::TextWidth("BACK", 3) / 2, y + 14, "BACK", 3, cell == 2 ? Rgb{30, 20, 10} : Rgb{240, 244, 255});
    }
    // The newest mark's cell is 72x32 and stands 505 px into a 560 px row: only its first 55
    // columns lie on the row, so the badge keeps to them and the rest of the cell stays clear.
    c.RoundRect(609, 171, 48, 26, 7, {255, 200, 90}, 0.95);
    c.Text(633 - DemoCanvas::TextWidth("NEW", 2) / 2, 177, "NEW", 2, {40, 20, 0});
    return c;
}

// Works on its own canvas and returns it. The offsets assume the box stands at (172, 126) on the
// screen: 384 - 212 and 336 - 210.
DemoCanvas AddCommentField(DemoCanvas box) {
    box.Text(212, 184, "COMMENT", 2, {200, 210, 255});
    // This rim shows 2 pixels around the field, so it has to be drawn before it.
    box.RoundRect(210, 208, 516, 44, 8, {170, 190, 240}, 0.9);
    box.RoundRect(212, 210, 512, 40, 7, {6, 8, 24}, 0.97);
    return box;
}

bool Write(const std::filesystem::path& path, const std::vector<std::byte>& data) {
    if (WriteDemoFile(path, data)) return true;
    std::fprintf(stderr, "ixa-demoart: cannot write %s\n", path.string().c_str());
    return false;
}

}  // namespace

// `ok &=` still evaluates each Write after a failure, so one unwritable file is reported without
// stopping the rest.
bool WriteSaveScreenArt(const std::filesystem::path& dir, DemoCanvas saveBox, DemoCanvas loadBox) {
    bool ok = true;
    for (int load = 0; load < 2; ++load) {
        const std::string kind = load ? "load" : "save";
        const DemoCanvas back = DrawBack(load != 0), parts = DrawParts(load != 0);
        ok &= Write(dir / (kind + "_bk.bmp"), EncodeBmp24(back.Width(), back.Height(), back.Bgra()));
        ok &= Write(dir / (kind + "_cp.abm"), EncodeAbm32(parts.Width(), parts.Height(), parts.Bgra()));
    }
    const DemoCanvas save = AddCommentField(std::move(saveBox));
    ok &= Write(dir / "save_yn.abm", EncodeAbm32(save.Width(), save.Height(), save.Bgra()));
    // The load dialog is encoded just as passed in, without a comment field.
    ok &= Write(dir / "load_yn.abm", EncodeAbm32(loadBox.Width(), loadBox.Height(), loadBox.Bgra()));
    return ok;
}

}  // namespace tools
