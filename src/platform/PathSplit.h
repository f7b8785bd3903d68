#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// Splits an engine path into its components at '\' and '/', stepping over Shift-JIS
// pairs (a trail byte may be 0x5C). Empty components and "." are dropped.
// absolute is set when the path starts with a separator.
std::vector<std::string> SplitEnginePath(std::string_view path, bool* absolute = nullptr);

// ASCII-only case-insensitive equality (Shift-JIS pairs compared exactly).
bool EqualsNoCaseAscii(std::string_view a, std::string_view b);

}  // namespace platform
