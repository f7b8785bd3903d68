#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "graphics/BitmapInfoHeader.h"
#include "graphics/engine/GrpImage.h"
#include "graphics/engine/ScriptButtons.h"

// The sprite slots of the story screen: slot 0 the background, slots 1.. the sprites. A slot is
// shown while its image name is not empty. The table exists from the command that creates it;
// an empty table composes as a scene without sprites.
extern std::vector<std::unique_ptr<GrpImage>>& g_apSprite;
// The colour the composition fills the scene with when the background slot is not shown.
extern COLORREF& g_crBackFill;

// The record behind both: it moves (each slot stays where it is on the heap) but does not copy;
// a staging record is filled on its own and moved in whole.
struct SpriteSlotState {
    std::vector<std::unique_ptr<GrpImage>> m_apSprite;
    COLORREF m_crBackFill = 0;
    // The script buttons and gauges drawn over the scene (g_apScriptButton, g_apGauge).
    std::vector<std::unique_ptr<ScriptButton>> m_apScriptButton;
    std::vector<std::unique_ptr<Gauge>> m_apGauge;
    // Counts the scene compositions, so that pixels kept from the scene know when they are stale.
    uint32_t m_nCompositions = 0;
};
extern SpriteSlotState g_SpriteSlotState;

// A new table of n empty slots (n below 1: the table is left as it is). Each record starts
// with a 1-byte pixel block, a 1 KB palette and a 1-byte alpha block.
void CreateSpriteSlots(int n);
// A fresh record: the tables freed and the fill colour cleared (tests, shutdown).
void ResetSpriteSlots();
