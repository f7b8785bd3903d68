/*
 * Reads whole files into memory and writes them through the platform layer's atomic write.
 */
#include "FileIo.h"

#include <fstream>

#include "platform/posix/PosixFileSystem.h"

namespace tools {

std::optional<std::vector<std::byte>> ReadFileBytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    // An empty file gives an empty vector, not nullopt.
    std::vector<char> raw((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Reaching the end is normal; bad() singles out a real read error.
    if (in.bad()) return std::nullopt;
    std::vector<std::byte> out(raw.size());
    for (size_t i = 0; i < raw.size(); ++i) out[i] = static_cast<std::byte>(raw[i]);
    return out;
}

bool WriteFileBytes(const std::filesystem::path& path, std::span<const std::byte> data) {
    // Relative paths are resolved against the current directory first.
    std::filesystem::path target = path.is_relative() ? std::filesystem::current_path() / path : path;
    return platform::WriteFileAtomic(target, data, false);
}

}  // namespace tools
