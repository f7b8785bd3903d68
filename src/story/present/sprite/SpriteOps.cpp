/*
 * Fills and empties the slots of g_apSprite, recolours the pictures in them and reports what is
 * moving. A slot counts as shown while the first byte of its name is not zero, so hiding a sprite
 * only clears that byte and leaves its other fields. ShowSprite and HideSprites both query
 * IsSpriteAnimated before they touch a slot, because the scene must be copied while the slot still
 * describes the old picture.
 */
#include "story/present/sprite/SpriteOps.h"

#include <algorithm>

#include "archive/ArcGlobals.h"
#include "central/Central.h"
#include "graphics/AbmFormat.h"
#include "graphics/CBuffer.h"
#include "graphics/VirtualScreen.h"
#include "graphics/engine/AnimatedImages.h"
#include "graphics/engine/FilterColours.h"
#include "graphics/engine/GraphicsSeams.h"
#include "graphics/engine/GrpImage.h"
#include "graphics/engine/LoadGraphic.h"
#include "graphics/engine/SpriteSlots.h"
#include "graphics/engine/weather/FilterOverlay.h"
#include "graphics/engine/weather/Particle.h"
#include "story/script/ScriptMessage.h"


namespace {

bool Shown(const GrpImage& g) { return g.name[0] != '\0'; }

bool AnimatedFormat(int format) { return format == ABM_STRIP1 || format == ABM_PARTS || format == ABM_STRIP3; }

// Null for a negative n or one past the last slot, so group numbers such as -1 have to be handled
// before or apart from this lookup.
GrpImage* Slot(int n) {
    if (n < 0 || static_cast<size_t>(n) >= g_apSprite.size()) return nullptr;
    return g_apSprite[static_cast<size_t>(n)].get();
}

// The scene layer is kept as the previous picture while an animated sprite changes, so that
// the picture the player saw stays the one a transition starts from.
void KeepSceneAsPrevious() {
    if (g_pvsScene && g_pvsPrev)
        VS_Copy(0, 0, VirtualScreen::kWidth - 1, VirtualScreen::kHeight - 1, 0, 0, g_pvsScene, g_pvsPrev);
}

}  // namespace

void ShowSprite(int n, std::string_view image, int32_t x, int32_t y, int32_t cell, int32_t rows) {
    GrpImage* slot = Slot(n);
    if (!slot) return;
    if (slot->layer == 3) {
        HideSprites(n);
        return;
    }
    if (x == kSpriteKeepX && !Shown(*slot))
        ShowEngineError(SjisText("表示されていないスプライトに【NON】コマンドを指定しています。"));
    // Has to come before LoadGraphic: the test reads the name and format of the picture being
    // replaced.
    if (IsSpriteAnimated(n)) KeepSceneAsPrevious();
    LoadGraphic(*slot, image, 1, g_pArcGrp, 1, 1);
    // x is compared as 32 bits, before the narrowing below: kSpriteKeepX is 65523 here, while an
    // ordinary x of -13 has the same low 16 bits and must not match.
    if (x != kSpriteKeepX) {
        if (x == kSpriteLeft) x = 320;
        else if (x == kSpriteCenter) x = 640;
        else if (x == kSpriteRight) x = 959;
        // slot->width is read after LoadGraphic. With a width of 400, CENTER gives 640 - 200 = 440
        // for anchor 1 and 640 - 400 = 240 for anchor 2; other anchors leave x as it is.
        if (slot->anchor == 1) x -= slot->width / 2;
        else if (slot->anchor == 2) x -= slot->width;
        slot->x = static_cast<int16_t>(x);
    }
    slot->y = static_cast<int16_t>(y);
    slot->currentCell = static_cast<int8_t>(cell);
    slot->cellRowsMinus1 = static_cast<int8_t>(rows);
}

void HideSprites(int n) {
    if (IsSpriteAnimated(n)) KeepSceneAsPrevious();
    if (n == -1) {
        // Slot 0 is left out, as are sprites on other layers, although the animation test above
        // looks at every slot for -1.
        for (size_t i = 1; i < g_apSprite.size(); ++i)
            if (g_apSprite[i]->layer == 0) g_apSprite[i]->name[0] = '\0';
        return;
    }
    if (GrpImage* slot = Slot(n)) slot->name[0] = '\0';
}

void ApplySpriteColorFilter(GrpImage& sprite, int filter) {
    if (!Shown(sprite) || sprite.layer != 0) return;
    switch (sprite.format) {
        case ABM_STRIP1:
        case ABM_STRIP3:
            FilterImage(sprite, filter);
            break;
        case ABM_PARTS:
            FilterPartImage(sprite, filter);
            break;
        case ABM_RGB24:
        case ABM_RGBA32:
            FilterPixelBlock(filter, sprite.pixels, sprite.width, sprite.height);
            break;
        default:
            break;  // 8-bit pictures keep their palette
    }
}

void ApplyColorFilterToAllSprites(int filter) {
    // Each entry is dereferenced without a test, so g_apSprite must not hold null pointers; empty
    // slots are told by their name instead.
    for (auto& slot : g_apSprite) ApplySpriteColorFilter(*slot, filter);
}

int IsOverlayLayerActive() {
    const CParticle* particle = SeamParticle();
    const CFilterOverlay* overlay = SeamFrameOverlay();
    const int particleState = particle ? particle->m_nState : 0;
    // The particles win: states 2 and 1 give 2, and the overlay counts only when the particle
    // layer is missing or at 0.
    return particleState != 0 ? particleState : overlay ? overlay->m_nState : 0;
}

int IsSpriteAnimated(int n) {
    if (g_apSprite.empty()) return 0;
    if (n >= 0) {
        const GrpImage* slot = Slot(n);
        return slot && Shown(*slot) && AnimatedFormat(slot->format) ? 1 : 0;
    }
    // Negative n picks a group by format. A number below -4 matches no case and ends in 0.
    for (const auto& slot : g_apSprite) {
        if (!Shown(*slot)) continue;
        const int f = slot->format;
        if ((n == -1 && AnimatedFormat(f)) || (n == -2 && f == ABM_PARTS) || (n == -3 && f == ABM_STRIP1) ||
            (n == -4 && f == ABM_STRIP3))
            return 1;
    }
    return 0;
}

