#pragma once
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/File.h"

namespace platform {

// The game's files. Paths are engine paths: Shift-JIS, '\' or '/' separators, any letter case,
// relative to the game folder (or absolute). They are resolved one component at a time,
// exact match first, then without regard to ASCII case.
class IFileSystem {
public:
    virtual ~IFileSystem() = default;
    virtual std::filesystem::path GameFolder() const = 0;
    // The existing file or folder the engine path names, if any.
    virtual std::optional<std::filesystem::path> Resolve(std::string_view enginePath) const = 0;
    virtual std::unique_ptr<IFile> OpenRead(std::string_view enginePath) = 0;
    virtual bool IsFile(std::string_view enginePath) const = 0;
    virtual bool IsDirectory(std::string_view enginePath) const = 0;
    // Reads a whole file; nullopt when it is missing or unreadable.
    virtual std::optional<std::vector<std::byte>> ReadAll(std::string_view enginePath) = 0;
    // Writes a whole file atomically (temporary file in the same folder, flush, rename).
    // With exclusive set an existing file is never replaced. The folder must exist.
    virtual bool WriteAll(std::string_view enginePath, std::span<const std::byte> data,
                          bool exclusive = false) = 0;
    // Creates a folder (one level); true when it exists as a folder afterwards.
    virtual bool CreateDirectory(std::string_view enginePath) = 0;
    virtual bool Remove(std::string_view enginePath) = 0;
    // Gives a file or folder a new path in the same folder, never replacing anything: false when
    // something is at the new path already or the rename fails. Like a write, the rename is on
    // the disk when it returns.
    virtual bool Rename(std::string_view enginePath, std::string_view newEnginePath) {
        (void)enginePath;
        (void)newEnginePath;
        return false;
    }
    // The last write of a file, in seconds since 1970 (UTC); nullopt when it is missing.
    virtual std::optional<int64_t> LastWriteTime(std::string_view enginePath) const {
        (void)enginePath;
        return std::nullopt;
    }
    // Names (Shift-JIS) of the entries of a folder.
    virtual std::vector<std::string> List(std::string_view enginePath) const = 0;

    // True when a new file can be made in the folder (one is made and removed again).
    virtual bool CanWriteIn(std::string_view folderEnginePath) {
        (void)folderEnginePath;
        return true;
    }
    // Sends a top folder of the game folder (one name, such as "save") to a folder elsewhere
    // on disk, made with its parents when missing: every engine path under that name resolves
    // there. An empty path ends it. Set before other threads use the file system. False when
    // the folder could not be made (the mapping is set all the same).
    virtual bool MapFolder(std::string_view topFolder, const std::filesystem::path& nativeFolder) {
        (void)topFolder;
        (void)nativeFolder;
        return false;
    }
    // Where an engine path is, or would be made, on disk (for what the player is told).
    virtual std::filesystem::path NativePath(std::string_view enginePath) const;
};

}  // namespace platform
