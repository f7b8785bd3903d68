#pragma once
#include <cstddef>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "modes/gallery/GalleryList.h"

namespace tools {

// The gallery list files as the engine reads them, trailer counts taken from the records.
std::vector<std::byte> EncodeCGList(std::span<const CGListEntry> entries);
std::vector<std::byte> EncodeHmList(std::span<const HmListEntry> entries);

// A list described as text, one record a line ('#' starts a comment, blank lines are skipped):
//   cg NAME GROUP     a picture of the CG gallery, in the order the viewer shows them
//   hm NAME SCENE     a scene of the replay, in the order of the slots
// A description holds records of one kind. Names are bare file names of at most 31 bytes.
struct ListDescription {
    bool replay = false;
    std::vector<CGListEntry> pictures;
    std::vector<HmListEntry> scenes;
};
// The description, or the first fault as "line N: ..." in error.
bool ParseListDescription(std::string_view text, ListDescription& out, std::string& error);
std::vector<std::byte> EncodeListDescription(const ListDescription& list);

}  // namespace tools
