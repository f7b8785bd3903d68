#pragma once
#include <filesystem>

namespace tools {
// The settings screen's pictures: the two page backgrounds, the parts image and the message
// window of the opacity preview. False when a file could not be written.
bool WriteConfigArt(const std::filesystem::path& dir);
}  // namespace tools
