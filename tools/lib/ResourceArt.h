#pragma once
#include <cstddef>
#include <string>
#include <vector>

// Our own drawings for the program resources, drawn in code: the bitmap glyphs "FONT00" (a
// heart) and "FONT01" (a star) as 88x88 8-bit packed DIBs whose index values are grey levels
// (0 empty), and the particle pictures of type "IMG" (format 32 files, frames one below the
// other): snow flakes, rain streaks and petals turning through 16 frames.
namespace tools {

struct ResourceItem {
    std::string name;
    std::string type;  // "BITMAP" or "IMG"
    std::vector<std::byte> data;
};

std::vector<ResourceItem> DrawProgramResources();

}  // namespace tools
