#pragma once
#include <filesystem>

namespace tools {

// The pictures of the ending list and the music room into dir; false when one was not written.
bool WriteEndAndMusicRoomArt(const std::filesystem::path& dir);

}  // namespace tools
