#pragma once
#include <filesystem>
#include <optional>

namespace platform {
class IFileSystem;
}

// Where the saves go. The game folder's "save" folder when it exists or can be made and a file
// can be made in it; otherwise (a packaged install, a read-only mount) a folder of the player's
// own under dataHome, one per game folder ("ixa/<folder name>-<hash of its path>"), to which
// the engine's "save" paths are sent from then on. The other place is said on stderr. Returns
// that folder, or nullopt when the saves stay in the game folder.
std::optional<std::filesystem::path> ChooseSaveFolder(platform::IFileSystem& files, const std::filesystem::path& dataHome);

// The per-user save folder of a game folder under dataHome.
std::filesystem::path UserSaveFolder(const std::filesystem::path& dataHome, const std::filesystem::path& gameFolder);
