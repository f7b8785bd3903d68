#pragma once
#include <cstddef>
#include <functional>
#include <string>
#include <vector>

namespace tools {

// The heroine-parameter screen's pictures: the backgrounds "sti_bk00.bmp" and "sti_bk01.bmp"
// (after the end of the game), the parts image "sti_cp.abm", the gauge's wipe mask
// "k_dwn00.msk" and the effect strip "eff101a.abm"; each handed to write by file name.
void DrawStigmaPictures(const std::function<void(const std::string&, const std::vector<std::byte>&)>& write);

}  // namespace tools
