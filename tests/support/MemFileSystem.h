#pragma once
#include <map>
#include <mutex>
#include <set>

#include "platform/FileSystem.h"

namespace testing_support {

// An in-memory game folder. Paths are stored with '/' separators as given at AddFile;
// lookups fold ASCII case like the real file system.
class MemFileSystem final : public platform::IFileSystem {
public:
    void AddFile(std::string_view enginePath, std::vector<std::byte> data);
    void AddFile(std::string_view enginePath, std::string_view bytes);
    void AddDirectory(std::string_view enginePath);
    // The stored bytes of a file, or nullopt.
    std::optional<std::vector<std::byte>> Get(std::string_view enginePath) const;
    // The file stays in its place but every read of it fails, as one without permission or on
    // a failing disk does (writes and renames still work).
    void MakeUnreadable(std::string_view enginePath);

    std::filesystem::path GameFolder() const override { return "/game"; }
    std::optional<std::filesystem::path> Resolve(std::string_view enginePath) const override;
    std::unique_ptr<platform::IFile> OpenRead(std::string_view enginePath) override;
    bool IsFile(std::string_view enginePath) const override;
    bool IsDirectory(std::string_view enginePath) const override;
    std::optional<std::vector<std::byte>> ReadAll(std::string_view enginePath) override;
    bool WriteAll(std::string_view enginePath, std::span<const std::byte> data, bool exclusive) override;
    bool CreateDirectory(std::string_view enginePath) override;
    // A file, or an empty folder.
    bool Remove(std::string_view enginePath) override;
    bool Rename(std::string_view enginePath, std::string_view newEnginePath) override;
    std::vector<std::string> List(std::string_view enginePath) const override;
    // Every file added or written gets the next write time: one minute after the previous one,
    // from 2026-01-01 00:00 UTC on.
    std::optional<int64_t> LastWriteTime(std::string_view enginePath) const override;
    void SetLastWriteTime(std::string_view enginePath, int64_t seconds);
    // As on a read-only mount: nothing can be made, written or removed inside the folder ("" is
    // the whole game folder).
    void SetReadOnly(std::string_view folder);
    bool CanWriteIn(std::string_view folderEnginePath) override;
    // The mapped folder's files are kept under the native path (without its leading '/'), so
    // "/home/u/x" holds what "save" holds; tests reach them as "home/u/x/...".
    bool MapFolder(std::string_view topFolder, const std::filesystem::path& nativeFolder) override;
    std::filesystem::path NativePath(std::string_view enginePath) const override;

private:
    std::optional<std::string> Find(std::string_view enginePath, bool wantDir) const;
    static std::string Normal(std::string_view enginePath);
    // The stored path of an engine path: normal form, the mapped top folder replaced.
    std::string Route(std::string_view enginePath) const;
    bool InReadOnly(const std::string& routedPath) const;
    std::string m_mappedTop;
    std::string m_mappedTo;
    std::set<std::string> m_readOnly;
    mutable std::mutex m_mutex;
    std::map<std::string, std::shared_ptr<std::vector<std::byte>>> m_files;
    std::set<std::string> m_dirs{""};
    std::set<std::string> m_unreadable;
    std::map<std::string, int64_t> m_times;
    int64_t m_nextTime = 1767225600;
};

}  // namespace testing_support
