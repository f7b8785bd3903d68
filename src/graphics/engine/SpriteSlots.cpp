#include "graphics/engine/SpriteSlots.h"

#include "graphics/AbmFormat.h"

std::vector<std::unique_ptr<GrpImage>> g_apSprite;
COLORREF g_crBackFill = 0;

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

void ResetSpriteSlots() {
    std::vector<std::unique_ptr<GrpImage>>().swap(g_apSprite);
    g_crBackFill = 0;
}
