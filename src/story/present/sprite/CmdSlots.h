#pragma once
#include <cstdint>

struct GrpImage;

// Slot checks of the sprite commands, each with its "デバッグ" message: the table must exist
// ("spr" has run) and the slot must lie in it (-1, every sprite, where allowAll is set).
bool SpriteTableFor(const char* command);
bool SlotInTable(int32_t n, const char* command, bool allowAll);
// The slot when SlotInTable(n, command, false) holds, else null.
GrpImage* SlotForCommand(int32_t n, const char* command);
// New pixel blocks for the size forms of "ch", "bg" and "btn": w x h x 4 pixel bytes and a 1 KB
// palette, with the alpha block where asked. The old blocks are freed; a size no picture can
// have is refused with the command's "デバッグ" message.
bool NewPixelBlocks(GrpImage& image, int32_t w, int32_t h, bool withAlpha, const char* command);
