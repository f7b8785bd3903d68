// The scene composition: every sprite and script button redrawn in a fixed order.
#include "graphics/engine/ComposeScene.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>

#include "graphics/VirtualScreen.h"
#include "graphics/engine/GraphicsSeams.h"
#include "graphics/engine/DrawSprite.h"
#include "graphics/engine/DrawSpriteCell.h"
#include "graphics/engine/EngineBlitViews.h"
#include "graphics/engine/SpriteSlots.h"
#include "graphics/engine/weather/FilterOverlay.h"
#include "platform/MessageBox.h"
#include "platform/Services.h"

namespace {

// "スプライトナンバー %d より後のスプライトで通常スプライトを使用しています。\nシステムスプライトを
// 指定してください。" (Shift-JIS), split at the number.
constexpr std::string_view kOrderWarningHead =
    "\x83\x58\x83\x76\x83\x89\x83\x43\x83\x67\x83\x69\x83\x93\x83\x6F\x81\x5B\x20";
constexpr std::string_view kOrderWarningTail =
    "\x20\x82\xE6\x82\xE8\x8C\xE3\x82\xCC\x83\x58\x83\x76\x83\x89\x83\x43\x83\x67\x82\xC5\x92\xCA\x8F\xED\x83\x58"
    "\x83\x76\x83\x89\x83\x43\x83\x67\x82\xF0\x8E\x67\x97\x70\x82\xB5\x82\xC4\x82\xA2\x82\xDC\x82\xB7\x81\x42\x0A"
    "\x83\x56\x83\x58\x83\x65\x83\x80\x83\x58\x83\x76\x83\x89\x83\x43\x83\x67\x82\xF0\x8E\x77\x92\xE8\x82\xB5\x82"
    "\xC4\x82\xAD\x82\xBE\x82\xB3\x82\xA2\x81\x42";

bool Shown(const GrpImage* image) { return image != nullptr && !image->Name().empty(); }

// Rows a band: the screens' rows of one band (32 x 5 KiB each) stay in the cache from the
// background through the last layer.
constexpr int kBandRows = 32;

void DrawSlot(GrpImage& image, ScreenRows rows) {
    DrawSpriteRows(image, image.x, image.y, g_pvsScene, image.currentCell, image.cellRowsMinus1, 255, 1, 1, rows);
}

bool IsNormal(const GrpImage* s) { return Shown(s) && s->layer == SPRITE_LAYER_NORMAL; }
bool IsSystem(const GrpImage* s) { return Shown(s) && s->layer >= 1; }  // layers with the bit 0x80 read as negative

// The background (slot 0, whatever its layer) and the normal sprites, in slot order.
template <class F>
void ForNormalLayers(bool background, F f) {
    if (background) f(*g_apSprite[0]);
    for (size_t i = 1; i < g_apSprite.size(); ++i)
        if (IsNormal(g_apSprite[i].get())) f(*g_apSprite[i]);
}

template <class F>
void ForSystemLayers(F f) {
    for (auto& s : g_apSprite)
        if (IsSystem(s.get())) f(*s);
}

// A normal sprite after a system sprite draws under it all the same; the script is told so.
void WarnAboutOrder() {
    bool systemSeen = false;
    for (size_t i = 1; i < g_apSprite.size(); ++i) {
        const GrpImage* s = g_apSprite[i].get();
        if (s == nullptr) continue;
        if (!systemSeen) {
            systemSeen = s->layer != 0;
            continue;
        }
        if (s->layer != 0) continue;
        const std::string text = std::string(kOrderWarningHead) + std::to_string(i) + std::string(kOrderWarningTail);
        platform::MessageBox().Show("IXA", text, platform::MB_OK | platform::MB_ICONEXCLAMATION);
    }
}

// Returns true when at least one button was drawn.
bool DrawButtons() {
    bool drawn = false;
    for (auto& b : g_apScriptButton) {
        if (!b || !b->Visible()) continue;
        b->image.currentCell = 0;
        DrawScriptButton(*b, g_pvsScene, 0, 1);
        drawn = true;
    }
    return drawn;
}

}  // namespace

void ComposeScene() {
    ++g_SpriteSlotState.m_nCompositions;
    WarnAboutOrder();

    const bool backgroundDrawn = !g_apSprite.empty() && Shown(g_apSprite[0].get());
    if (!backgroundDrawn) {
        VS_Clear(g_pvsScene, g_crBackFill);
        VS_Clear(g_pvsNext, g_crBackFill);
    }
    bool spriteDrawn = false;
    for (size_t i = 1; i < g_apSprite.size(); ++i) spriteDrawn = spriteDrawn || IsNormal(g_apSprite[i].get());

    // Every pixel of a layer depends on the pixel beneath it alone, so the layers can be drawn a
    // band of rows at a time in their order, the band copied into the scene layer after the last
    // normal sprite. The screen wave reads the whole next scene; the particles and overlay come
    // between the normal and the system sprites, which then wait for the whole picture.
    bool normalByRows = VS_ScreenPassState() == 0;
    ForNormalLayers(backgroundDrawn, [&](const GrpImage& s) { normalByRows = normalByRows && DrawsByRows(s); });
    bool systemByRows = normalByRows && !ParticlesOrOverlayOn();
    ForSystemLayers([&](const GrpImage& s) { systemByRows = systemByRows && DrawsByRows(s); });

    const int band = normalByRows ? kBandRows : engineblit::kScreenHeight;
    for (int top = 0; top < engineblit::kScreenHeight; top += band) {
        const ScreenRows rows{top, std::min(top + band, engineblit::kScreenHeight)};
        ForNormalLayers(backgroundDrawn, [&](GrpImage& s) { DrawSlot(s, rows); });
        if (systemByRows) ForSystemLayers([&](GrpImage& s) { DrawSlot(s, rows); });
    }
    if (!systemByRows) ForSystemLayers([&](GrpImage& s) { DrawSlot(s, ScreenRows{}); });

    if (DrawButtons()) {
        if (CFilterOverlay* overlay = SeamFrameOverlay()) overlay->m_nState = 0;
    }

    if (!backgroundDrawn && !spriteDrawn) DrawParticlesAndOverlay(g_pvsScene, 1);
}

void ComposeStillScene(bool systemSprites) {
    if (VS_ScreenPassState() != 0) ApplyScreenWave(1);
    else VS_Copy(0, 0, VirtualScreen::kWidth - 1, VirtualScreen::kHeight - 1, 0, 0, g_pvsNext, g_pvsScene);
    DrawParticlesAndOverlay(g_pvsScene, 1);
    if (!systemSprites) return;
    ForSystemLayers([](GrpImage& s) { DrawSlot(s, ScreenRows{}); });
}
