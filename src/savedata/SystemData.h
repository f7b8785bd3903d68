#pragma once
#include <cstddef>
#include <span>
#include <vector>

// "save\system.dat": the live settings in 323 little-endian 32-bit words (1,292 bytes), the
// font face as Shift-JIS bytes with its NUL, zero-padded to whole words.
constexpr size_t kSystemDataSize = 1292;
inline constexpr const char* kSystemDataPath = "save/system.dat";

// The file's bytes for the current live settings.
std::vector<std::byte> BuildSystemData();
// Applies the fields present in data (at most its first 1,292 bytes) to the live settings,
// each clamped to its range; fields beyond a short file keep their current values.
void ParseSystemData(std::span<const std::byte> data);

// Fills the live settings from "system.dat", or makes the file from the defaults when it is
// missing. Whatever the file holds, every setting starts from its default.
void LoadSystemData();
// Writes the live settings to "system.dat", whole or not at all.
void SaveSystemData();
