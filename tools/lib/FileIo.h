#pragma once
#include <cstddef>
#include <filesystem>
#include <optional>
#include <span>
#include <vector>

namespace tools {

// Whole-file helpers for the command-line tools (native paths).
std::optional<std::vector<std::byte>> ReadFileBytes(const std::filesystem::path& path);
bool WriteFileBytes(const std::filesystem::path& path, std::span<const std::byte> data);

}  // namespace tools
