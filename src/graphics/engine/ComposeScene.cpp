// The scene composition: every sprite and script button redrawn in a fixed order.
#include "graphics/engine/ComposeScene.h"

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

void DrawSlot(GrpImage& image) {
    DrawSprite(image, image.x, image.y, g_pvsScene, image.currentCell, image.cellRowsMinus1, 255, 1, 1);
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

    bool backgroundDrawn = false;
    if (!g_apSprite.empty() && Shown(g_apSprite[0].get())) {
        DrawSlot(*g_apSprite[0]);
        backgroundDrawn = true;
    } else {
        VS_Clear(g_pvsScene, g_crBackFill);
        VS_Clear(g_pvsNext, g_crBackFill);
    }

    bool spriteDrawn = false;
    for (size_t i = 1; i < g_apSprite.size(); ++i) {
        GrpImage* s = g_apSprite[i].get();
        if (!Shown(s) || s->layer != SPRITE_LAYER_NORMAL) continue;
        DrawSlot(*s);
        spriteDrawn = true;
    }

    for (size_t i = 0; i < g_apSprite.size(); ++i) {
        GrpImage* s = g_apSprite[i].get();
        if (!Shown(s) || s->layer < 1) continue;  // layers with the bit 0x80 read as negative
        DrawSlot(*s);
    }

    if (DrawButtons()) {
        if (CFilterOverlay* overlay = SeamFrameOverlay()) overlay->m_nState = 0;
    }

    if (!backgroundDrawn && !spriteDrawn) DrawParticlesAndOverlay(g_pvsScene, 1);
}
