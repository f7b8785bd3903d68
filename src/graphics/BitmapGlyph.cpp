#include "graphics/BitmapGlyph.h"

bool DrawPictureGlyph(std::string_view, int, uint8_t*, int, int) { return false; }
