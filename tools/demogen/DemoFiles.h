#pragma once
#include <cstddef>
#include <filesystem>
#include <fstream>
#include <span>

// The generators write plain files with the standard library only: they use no engine code,
// so an engine change does not redraw the demo game's pictures and sounds.
namespace tools {

inline bool WriteDemoFile(const std::filesystem::path& path, std::span<const std::byte> data) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data.data()), static_cast<std::streamsize>(data.size()));
    out.close();
    return static_cast<bool>(out);
}

}  // namespace tools
