/*
 * Builds the tables of script buttons and gauges and draws a button with its caption. Both tables
 * live in g_SpriteSlotState and are reached here through references, so replacing that record
 * replaces them too.
 */
#include "graphics/engine/ScriptButtons.h"

#include <span>

#include "graphics/AbmFormat.h"
#include "graphics/CAntiFont.h"
#include "graphics/VirtualScreen.h"
#include "graphics/engine/GraphicsSeams.h"
#include "graphics/engine/DrawSprite.h"
#include "graphics/engine/EngineBlitViews.h"
#include "graphics/engine/SpriteSlots.h"

// Binding a reference needs only the member's address, so it does not matter which source file is
// initialised first.
std::vector<std::unique_ptr<ScriptButton>>& g_apScriptButton = g_SpriteSlotState.m_apScriptButton;
std::vector<std::unique_ptr<Gauge>>& g_apGauge = g_SpriteSlotState.m_apGauge;

bool ScriptButton::FirstCellHolds(int px, int py) const {
    // One of three stacked cells: a picture 90 high at y 100 answers to rows 100 to 129.
    const int cellH = image.height / 3;
    return px >= image.x && px <= image.x + image.width - 1 && py >= image.y && py <= image.y + cellH - 1;
}

void CreateScriptButtons(int n) {
    std::vector<std::unique_ptr<ScriptButton>> table;
    for (int i = 0; i < n; ++i) {
        auto b = std::make_unique<ScriptButton>();
        b->image.pixels.assign(1, 0);
        b->image.palette.assign(kAbmPaletteSize, 0);
        table.push_back(std::move(b));
    }
    // The finished table replaces the old one in a single move, which frees the old buttons;
    // pointers to them end here.
    g_apScriptButton = std::move(table);
}

void CreateGauges(int n) {
    std::vector<std::unique_ptr<Gauge>> table;
    for (int i = 0; i < n; ++i) table.push_back(std::make_unique<Gauge>());
    g_apGauge = std::move(table);
}

namespace {

// The caption: eight times in the outline colour around the point, W pixels off, then once in
// the fill colour on it.
void DrawCaption(VirtualScreen* target, int bx, int by, std::string_view text) {
    if (!target || !target->pixels) return;
    const COLORREF fill = SeamButtons().TextFill();
    const COLORREF outline = SeamButtons().TextOutline();
    // The top byte of the outline colour is the distance W: 0x02FFFFFF draws a white outline 2
    // pixels off.
    const int w = static_cast<int>(outline >> 24);
    const COLORREF outlineColour = outline & 0xFFFFFF;
    const std::span<uint8_t> pixels(target->pixels, engineblit::kScreenPixelBytes);
    const int offsets[8][2] = {{w, w}, {-w, w}, {w, -w}, {-w, -w}, {0, w}, {-w, 0}, {w, 0}, {0, -w}};
    for (const auto& o : offsets) CAntiFont::DrawString(pixels, bx + o[0], by + o[1], outlineColour, text);
    // Drawn last so that the fill lies over the eight outline copies.
    CAntiFont::DrawString(pixels, bx, by, fill, text);
}

}  // namespace

// Draws the cell it is given, not image.currentCell, so the caller chooses the state to show.
void DrawScriptButton(ScriptButton& button, VirtualScreen* target, int cell, int advance) {
    GrpImage& image = button.image;
    DrawSprite(image, image.x, image.y, target, cell, 2, 255, 0, advance);
    const std::string_view caption = button.Caption();
    if (!caption.empty()) DrawCaption(target, image.x + button.m_nCaptionX, image.y + button.m_nCaptionY, caption);
}
