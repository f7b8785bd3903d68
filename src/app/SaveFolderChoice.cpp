/*
 * Decides where saves go: the game's own folder if it can be written, else a folder of the
 * player's mapped over the same name. Callers get that folder, or nothing when no mapping is in
 * force.
 */
#include "app/SaveFolderChoice.h"

#include <cstdint>
#include <cstdio>
#include <string>

#include "platform/FileSystem.h"

namespace fs = std::filesystem;

namespace {

constexpr const char* kSaveFolder = "save";

// The game's own folder, when saves can be written there.
bool GameSaveFolderWritable(platform::IFileSystem& files) {
    // A plain file of that name would block the folder.
    if (files.IsFile(kSaveFolder)) return false;
    if (!files.IsDirectory(kSaveFolder) && !files.CreateDirectory(kSaveFolder)) return false;
    return files.CanWriteIn(kSaveFolder);
}

}  // namespace

fs::path UserSaveFolder(const fs::path& dataHome, const fs::path& gameFolder) {
    // FNV-1a of the folder's path tells two game folders of the same name apart.
    uint64_t h = 0xcbf29ce484222325ull;
    for (unsigned char c : gameFolder.string()) h = (h ^ c) * 0x100000001b3ull;
    char hex[17];
    std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(h));
    std::string name = gameFolder.filename().string();
    if (name.empty()) name = "game";
    // Keeps the first 8 of the 16 hex digits. A path ending in a slash has an empty filename and
    // gives "game-" plus the digits.
    return dataHome / "ixa" / (name + "-" + std::string(hex, 8));
}

std::optional<fs::path> ChooseSaveFolder(platform::IFileSystem& files, const fs::path& dataHome) {
    if (GameSaveFolderWritable(files)) return std::nullopt;
    // Taken before MapFolder, so the messages name the original place.
    const fs::path own = files.NativePath(kSaveFolder);
    if (dataHome.empty()) {
        std::fprintf(stderr, "ixa: saves cannot be written in %s, and there is no folder of the player's own for them\n",
                     own.c_str());
        return std::nullopt;
    }
    const fs::path user = UserSaveFolder(dataHome, files.GameFolder());
    if (!files.MapFolder(kSaveFolder, user) || !files.CanWriteIn(kSaveFolder)) {
        // The empty path withdraws the mapping, which may have succeeded before the write test
        // failed.
        files.MapFolder(kSaveFolder, {});
        std::fprintf(stderr, "ixa: saves cannot be written in %s nor in %s\n", own.c_str(), user.c_str());
        return std::nullopt;
    }
    std::fprintf(stderr, "ixa: saves cannot be written in %s; they go to %s\n", own.c_str(), user.c_str());
    return user;
}
