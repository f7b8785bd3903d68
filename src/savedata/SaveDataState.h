#pragma once

// The save data's part of the engine-wide reset (story/EngineState.h): the live settings at
// their defaults (without a glyph-width query) and no data file held or kept aside.
void ResetSaveDataState();
