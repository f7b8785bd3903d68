#pragma once
#include <cstddef>
#include <cstdint>
#include <span>

namespace platform {

// An open file read by position, so that readers on several threads never split
// each other's seek and read.
class IFile {
public:
    virtual ~IFile() = default;
    // Reads up to buf.size() bytes at offset; returns the count read (0 at the end) or -1.
    virtual int64_t ReadAt(uint64_t offset, std::span<std::byte> buf) = 0;
    virtual uint64_t Size() = 0;
};

}  // namespace platform
