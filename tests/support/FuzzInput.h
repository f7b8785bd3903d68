#pragma once
// A file system in which every path names one in-memory file (a fuzz target's input), and
// the fakes a fuzz target runs the engine on.
#include <algorithm>
#include <cstring>
#include <memory>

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

// Every path names the same file: the fuzz input.
class OneFileSystem final : public platform::IFileSystem {
public:
    void Set(const uint8_t* d, size_t n) {
        m_data = d;
        m_size = n;
    }
    std::filesystem::path GameFolder() const override { return "/fuzz"; }
    std::optional<std::filesystem::path> Resolve(std::string_view) const override { return "/fuzz/input"; }
    std::unique_ptr<platform::IFile> OpenRead(std::string_view) override {
        return std::make_unique<OneFile>(m_data, m_size);
    }
    bool IsFile(std::string_view) const override { return true; }
    bool IsDirectory(std::string_view) const override { return false; }
    std::optional<std::vector<std::byte>> ReadAll(std::string_view) override {
        std::vector<std::byte> v(m_size);
        if (m_size) std::memcpy(v.data(), m_data, m_size);
        return v;
    }
    bool WriteAll(std::string_view, std::span<const std::byte>, bool) override { return false; }
    bool CreateDirectory(std::string_view) override { return false; }
    bool Remove(std::string_view) override { return false; }
    std::vector<std::string> List(std::string_view) const override { return {}; }

private:
    const uint8_t* m_data = nullptr;
    size_t m_size = 0;
};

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
