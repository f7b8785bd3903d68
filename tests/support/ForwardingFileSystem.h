#pragma once
#include "platform/FileSystem.h"

namespace testing_support {

// Hands every call on to another file system; a test's variant overrides the calls it makes
// fail as a real disk can (a write that dies, a rename refused, a read that stalls).
class ForwardingFileSystem : public platform::IFileSystem {
public:
    explicit ForwardingFileSystem(platform::IFileSystem& inner) : m_inner(inner) {}
    std::filesystem::path GameFolder() const override { return m_inner.GameFolder(); }
    std::optional<std::filesystem::path> Resolve(std::string_view p) const override { return m_inner.Resolve(p); }
    std::unique_ptr<platform::IFile> OpenRead(std::string_view p) override { return m_inner.OpenRead(p); }
    bool IsFile(std::string_view p) const override { return m_inner.IsFile(p); }
    bool IsDirectory(std::string_view p) const override { return m_inner.IsDirectory(p); }
    std::optional<std::vector<std::byte>> ReadAll(std::string_view p) override { return m_inner.ReadAll(p); }
    bool WriteAll(std::string_view p, std::span<const std::byte> data, bool exclusive) override {
        return m_inner.WriteAll(p, data, exclusive);
    }
    bool CreateDirectory(std::string_view p) override { return m_inner.CreateDirectory(p); }
    bool Remove(std::string_view p) override { return m_inner.Remove(p); }
    bool Rename(std::string_view p, std::string_view to) override { return m_inner.Rename(p, to); }
    std::optional<int64_t> LastWriteTime(std::string_view p) const override { return m_inner.LastWriteTime(p); }
    std::vector<std::string> List(std::string_view p) const override { return m_inner.List(p); }

private:
    platform::IFileSystem& m_inner;
};

}  // namespace testing_support
