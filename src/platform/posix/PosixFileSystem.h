#pragma once
#include <string>
#include <vector>

#include "platform/FileSystem.h"

namespace platform {

// The real file system under a game folder.
class PosixFileSystem final : public IFileSystem {
public:
    explicit PosixFileSystem(std::filesystem::path gameFolder);
    std::filesystem::path GameFolder() const override { return m_root; }
    std::optional<std::filesystem::path> Resolve(std::string_view enginePath) const override;
    std::unique_ptr<IFile> OpenRead(std::string_view enginePath) override;
    bool IsFile(std::string_view enginePath) const override;
    bool IsDirectory(std::string_view enginePath) const override;
    std::optional<std::vector<std::byte>> ReadAll(std::string_view enginePath) override;
    bool WriteAll(std::string_view enginePath, std::span<const std::byte> data, bool exclusive) override;
    bool CreateDirectory(std::string_view enginePath) override;
    bool Remove(std::string_view enginePath) override;
    bool Rename(std::string_view enginePath, std::string_view newEnginePath) override;
    std::vector<std::string> List(std::string_view enginePath) const override;
    std::optional<int64_t> LastWriteTime(std::string_view enginePath) const override;
    bool CanWriteIn(std::string_view folderEnginePath) override;
    bool MapFolder(std::string_view topFolder, const std::filesystem::path& nativeFolder) override;
    std::filesystem::path NativePath(std::string_view enginePath) const override;

    // Where a file that does not exist yet would go: the folders resolved, the last
    // component taken as given (converted to UTF-8). nullopt when a folder is missing.
    std::optional<std::filesystem::path> ResolveForCreate(std::string_view enginePath) const;

private:
    // Where resolution starts for these parts (the game folder, the root, or a mapped folder
    // with its top name taken off the parts).
    std::filesystem::path StartOf(std::vector<std::string>& parts, bool absolute) const;

    std::filesystem::path m_root;
    std::string m_mappedTop;  // Shift-JIS, compared without ASCII case
    std::filesystem::path m_mappedFolder;
};

// Opens a native path for positioned reading; nullptr when it cannot be opened.
std::unique_ptr<IFile> OpenNativeFile(const std::filesystem::path& path);

// Writes data to path atomically: a temporary file beside it (TemporaryNameFor), fsync,
// rename (or link, with exclusive, so an existing file is never replaced), fsync of the folder.
bool WriteFileAtomic(const std::filesystem::path& path, std::span<const std::byte> data, bool exclusive);

}  // namespace platform
