#pragma once
#include <cstddef>
#include <span>
#include <vector>

// "save\system.dat": the live settings in 323 little-endian 32-bit words (1,292 bytes), the
// font face as Shift-JIS bytes with its NUL, zero-padded to whole words.
constexpr size_t kSystemDataSize = 1292;

// The file's bytes for the current live settings; each value within the range the file allows,
// so what is written always reads back.
std::vector<std::byte> BuildSystemData();
// Applies a whole file to the live settings (a longer one is read as its first 1,292 bytes).
// False, with nothing changed, when the file is damaged: shorter than 1,292 bytes, a word out of
// its setting's range, a face without its NUL or with bytes in its padding, or a word after
// the last setting that is not zero.
bool ParseSystemData(std::span<const std::byte> data);

// Fills the live settings from "system.dat", starting from the defaults: a missing file is made
// from them, a damaged one is kept aside (the player is told, TellAboutKeptDataFiles) and one
// that cannot be read is left alone and not written during the run.
void LoadSystemData();
// Writes the live settings to "system.dat", whole or not at all (not when it could not be read).
void SaveSystemData();
// Writes "system.dat" when the live settings no longer give these bytes (BuildSystemData
// before a change).
void SaveSystemDataIfChanged(std::span<const std::byte> before);
