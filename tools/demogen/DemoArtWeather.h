#pragma once
#include <cstddef>
#include <vector>

namespace tools {

// The filter overlay of the memory scene: large soft glows, warm and pink, on a faint haze, 1280x720,
// seamless when repeated, channel-coded (format 32).
std::vector<std::byte> DrawFilterOverlay();

}  // namespace tools
