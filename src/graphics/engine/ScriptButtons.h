#pragma once
#include <array>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string_view>
#include <vector>

#include "graphics/engine/GrpImage.h"

struct VirtualScreen;

// A button a script puts on the screen: its picture holds three cells stacked vertically
// (normal, under the cursor, pressed); the picture's position is the button's and its current
// cell the button's state (3 hidden). An empty image name marks a free button.
struct ScriptButton {
    GrpImage image;
    int16_t m_nCaptionX = 0, m_nCaptionY = 0;  // the caption's offset from the button's corner
    char m_szCaption[256] = {};                // Shift-JIS, empty for none

    std::string_view Caption() const { return {m_szCaption, strnlen(m_szCaption, sizeof m_szCaption)}; }
    bool Named() const { return image.name[0] != '\0'; }
    // Named and not hidden.
    bool Visible() const { return Named() && image.currentCell != kButtonHidden; }
    // The first cell (x .. x + width - 1, y .. y + height / 3 - 1) holds the point.
    bool FirstCellHolds(int px, int py) const;

    static constexpr int8_t kButtonNormal = 0, kButtonHover = 1, kButtonPressed = 2, kButtonHidden = 3;
};

// A bar gauge of the story screen.
struct Gauge {
    uint8_t red = 0, green = 0, blue = 0;  // bar colour
    int16_t x = 0, y = 0, width = 0, height = 0;
    int8_t level = 0;  // fill mode of FillOrTintRect: 0 solid, else the tint percent
    uint8_t shown = 0;
    int16_t direction = 0;  // 0 horizontal; 1 to 3 accepted and drawn as nothing
    int16_t maximum = 0;
    int16_t value = 0;
    // The scene pixels under the bar rectangle when it was last drawn, and the composition
    // they belong to; a bar that shrinks or changes its tint is drawn over them again.
    std::vector<uint8_t> under;
    std::array<int32_t, 4> underRect{};  // left, top, right, bottom
    uint32_t underComposition = 0;
};

// The tables, each created whole by its command; an empty table has no entries.
extern std::vector<std::unique_ptr<ScriptButton>>& g_apScriptButton;
extern std::vector<std::unique_ptr<Gauge>>& g_apGauge;

// A new table of n free buttons (n below 1: an empty table), each with a 1-byte pixel block
// and a 1 KB palette.
void CreateScriptButtons(int n);
// A new table of n zeroed gauges.
void CreateGauges(int n);

// Draws the button's state cell and its caption onto the target (the scene for the
// composition, the composed screen for the hover). advance as for DrawSprite.
void DrawScriptButton(ScriptButton& button, VirtualScreen* target, int cell, int advance);
