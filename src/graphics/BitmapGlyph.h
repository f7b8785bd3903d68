#pragma once
#include <cstdint>
#include <string_view>

// Draws the picture glyph of a bitmap resource ("FONT00", "FONT01": 8-bit pictures whose
// index values are grey levels, 0 empty) into the glyph renderer's 24-bit work surface: the
// picture stretched to size x size at the top-left, a half-bright copy shifted 2 pixels left
// and one shifted 2 pixels up, the full-bright copy over them. The whole surface is written.
// Returns false, leaving the surface as it was, when the resource is missing or unreadable.
bool DrawPictureGlyph(std::string_view resourceName, int size, uint8_t* work24, int stride, int workSize);
