#pragma once
#include <cstdint>
#include <string>
#include <string_view>

namespace platform {

// The temporary file a whole-file write fills before it is renamed over NAME:
// "NAME.tmpNNNNNN", the number in six digits.
std::string TemporaryNameFor(std::string_view name, uint32_t number);

// Whether a file name is such a temporary of some NAME ("NAME.tmp" and one to six digits, as
// earlier writes left them too): the leftover of a write that was cut off before its rename.
bool IsTemporaryName(std::string_view fileName);

}  // namespace platform
