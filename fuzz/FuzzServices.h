/*
 * Gives the engine a closed world for fuzzing, in which any path opens the same bytes, writing
 * fails, time moves only when someone sleeps and message boxes are answered at once. Install
 * registers the services and returns the file system; the caller then hands it each input through
 * Set. The bytes are borrowed, not copied, so the input must outlive every file opened on it.
 */
#pragma once
// Platform services for fuzz targets: one in-memory file, a clock that never sleeps, and
// message boxes that are counted and dropped.
#include <cstring>
#include <memory>

#include "platform/Clock.h"
#include "platform/FileSystem.h"
#include "platform/MessageBox.h"
#include "platform/Services.h"

namespace fuzz {

class OneFile final : public platform::IFile {
public:
    OneFile(const uint8_t* d, size_t n) : m_data(d), m_size(n) {}
    int64_t ReadAt(uint64_t off, std::span<std::byte> buf) override {
        if (off >= m_size) return 0;
        // The check above keeps this subtraction from wrapping. Reads are cut at the end: with 10
        // bytes, a read of 4 at offset 8 returns 2.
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
    // Files opened earlier keep the old pointer and size; only later opens and reads see the new
    // input.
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
        // An empty input may come with a null pointer, which memcpy must not be given even for
        // zero bytes.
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

class NullClock final : public platform::IClock {
public:
    uint32_t NowMs() override { return m_now; }
    // Returns at once and moves the time on instead, so code that sleeps until a moment gets there
    // without real waiting.
    void SleepMs(uint32_t ms) override { m_now += ms; }

private:
    uint32_t m_now = 0;
};

class NullBoxes final : public platform::IMessageBox {
public:
    int Show(std::string_view, std::string_view, unsigned) override { return platform::IDOK; }
};

inline OneFileSystem& Install() {
    // The services hold plain pointers to these objects, so they are static and last past this
    // call; calling again registers and returns the same ones.
    static OneFileSystem fs;
    static NullClock clock;
    static NullBoxes boxes;
    platform::Services s;
    s.clock = &clock;
    s.messageBox = &boxes;
    s.fileSystem = &fs;
    platform::SetServices(s);
    return fs;
}

}  // namespace fuzz
