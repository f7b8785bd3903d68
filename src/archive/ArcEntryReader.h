#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>

#include "platform/File.h"

// A reader over one archive entry (or a whole loose file): its own position, reads clamped to
// the entry, positioned reads on the shared file so that threads never split a seek and a read.
class ArcEntryReader {
public:
    ArcEntryReader() = default;
    ArcEntryReader(std::shared_ptr<platform::IFile> file, uint64_t start, uint64_t size)
        : m_file(std::move(file)), m_start(start), m_size(size) {}

    explicit operator bool() const { return m_file != nullptr; }
    // Reads up to n bytes at the current position; returns the count (0 at the end) or -1.
    int64_t Read(void* buf, size_t n);
    // whence: 0 from the start, 1 from the current position, 2 from the end. False when the
    // target lies before the start or after the end of the entry.
    bool Seek(int64_t offset, int whence);
    uint64_t Tell() const { return m_pos; }
    uint64_t Size() const { return m_size; }

private:
    std::shared_ptr<platform::IFile> m_file;
    uint64_t m_start = 0;
    uint64_t m_size = 0;
    uint64_t m_pos = 0;
};
