#pragma once
#include <cstdint>

struct GrpImage;

// Slot checks of the sprite commands, each with its "デバッグ" message: the table must exist
// ("spr" has run) and the slot must lie in it (-1, every sprite, where allowAll is set).
bool SpriteTableFor(const char* command);
bool SlotInTable(int32_t n, const char* command, bool allowAll);
// The slot when SlotInTable(n, command, false) holds, else null.
GrpImage* SlotForCommand(int32_t n, const char* command);
