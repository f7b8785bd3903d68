/*
 * Holds the global sprite record and builds its slot table; the two references follow the record
 * when its contents are replaced.
 */
#include "graphics/engine/SpriteSlots.h"

#include "graphics/AbmFormat.h"

SpriteSlotState g_SpriteSlotState;
std::vector<std::unique_ptr<GrpImage>>& g_apSprite = g_SpriteSlotState.m_apSprite;
COLORREF& g_crBackFill = g_SpriteSlotState.m_crBackFill;

void CreateSpriteSlots(int n) {
    if (n < 1) return;
    std::vector<std::unique_ptr<GrpImage>> slots;
    slots.reserve(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) {
        auto image = std::make_unique<GrpImage>();
        image->pixels.assign(1, 0);
        image->palette.assign(kAbmPaletteSize, 0);
        image->alpha.assign(1, 0);
        slots.push_back(std::move(image));
    }
    g_apSprite = std::move(slots);
}

// Assigns into the same object, so the references stay valid while pointers to slots do not.
void ResetSpriteSlots() { g_SpriteSlotState = SpriteSlotState{}; }
