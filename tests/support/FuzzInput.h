#pragma once
// A file system in which every path names one in-memory file (a fuzz target's input), and
// the fakes a fuzz target runs the engine on.
#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <utility>

#include "archive/ArcEntryReader.h"
#include "platform/FileSystem.h"
#include "support/ServicesScope.h"

namespace testing_support {

class OneFile final : public platform::IFile {
public:
    OneFile(const uint8_t* d, size_t n) : m_data(d), m_size(n) {}
    int64_t ReadAt(uint64_t off, std::span<std::byte> buf) override {
        if (off >= m_size) return 0;
        size_t n = std::min<uint64_t>(buf.size(), m_size - off);
        std::memcpy(buf.data(), m_data + off, n);
        return static_cast<int64_t>(n);
    }
    uint64_t Size() override { return m_size; }

private:
    const uint8_t* m_data;
    size_t m_size;
};

// Every path names the same file: the fuzz input (or a part of it). SetFor gives the paths
// ending in a suffix a file of their own.
class OneFileSystem final : public platform::IFileSystem {
public:
    void Set(const uint8_t* d, size_t n) {
        m_data = d;
        m_size = n;
    }
    void SetFor(std::string_view suffix, const uint8_t* d, size_t n) {
        m_suffix = suffix;
        m_other = d;
        m_otherSize = n;
    }
    // With a suffix, only the paths ending in it exist.
    void OnlyFor(std::string_view suffix) { m_only = suffix; }
    std::filesystem::path GameFolder() const override { return "/fuzz"; }
    std::optional<std::filesystem::path> Resolve(std::string_view) const override { return "/fuzz/input"; }
    std::unique_ptr<platform::IFile> OpenRead(std::string_view path) override {
        if (!Exists(path)) return nullptr;
        auto [d, n] = For(path);
        return std::make_unique<OneFile>(d, n);
    }
    bool IsFile(std::string_view path) const override { return Exists(path); }
    bool IsDirectory(std::string_view) const override { return false; }
    std::optional<std::vector<std::byte>> ReadAll(std::string_view path) override {
        if (!Exists(path)) return std::nullopt;
        auto [d, n] = For(path);
        std::vector<std::byte> v(n);
        if (n) std::memcpy(v.data(), d, n);
        return v;
    }
    bool WriteAll(std::string_view, std::span<const std::byte>, bool) override { return false; }
    bool CreateDirectory(std::string_view) override { return false; }
    bool Remove(std::string_view) override { return false; }
    std::vector<std::string> List(std::string_view) const override { return {}; }

private:
    bool Exists(std::string_view path) const { return m_only.empty() || path.ends_with(m_only); }
    std::pair<const uint8_t*, size_t> For(std::string_view path) const {
        if (!m_suffix.empty() && path.ends_with(m_suffix)) return {m_other, m_otherSize};
        return {m_data, m_size};
    }
    const uint8_t* m_data = nullptr;
    size_t m_size = 0;
    std::string m_suffix;
    std::string m_only;
    const uint8_t* m_other = nullptr;
    size_t m_otherSize = 0;
};

// A reader over the whole input, as sources get one for a loose file or an archive entry.
inline ArcEntryReader ReaderOver(const uint8_t* d, size_t n) {
    return ArcEntryReader(std::make_shared<OneFile>(d, n), 0, n);
}

inline std::span<const std::byte> Bytes(const uint8_t* d, size_t n) { return {reinterpret_cast<const std::byte*>(d), n}; }

// The services of a fuzz target: the tests' fakes, every path naming the current input. What
// one input leaves in the fakes (boxes, sleeps) is dropped before the next.
class FuzzInput {
public:
    FuzzInput() { services.UseFileSystem(&file); }
    FuzzInput(const FuzzInput&) = delete;
    FuzzInput& operator=(const FuzzInput&) = delete;

    OneFileSystem& Next(const uint8_t* data, size_t size) {
        file.Set(data, size);
        services.boxes.Clear();
        services.clock.Sleeps().clear();
        return file;
    }

    ServicesScope services;
    OneFileSystem file;
};

}  // namespace testing_support
