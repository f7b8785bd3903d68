#pragma once
#include <cstddef>
#include <functional>
#include <optional>
#include <string_view>
#include <vector>

// The three data files of the save folder (system.dat, global.dat, readal.dat) and what is
// done when one cannot be used. A file that is there but cannot be read is never written while
// the program runs: the player's file stays as it is. One that was read but fails its checks
// is renamed aside beside its place (never deleted, never over an earlier one) and a fresh one
// is written only after the player has been told.
enum class DataFile { System, Globals, ReadMarks };

// The file's engine path ("save\system.dat", ...).
std::string_view DataFilePath(DataFile file);

// Reads the file whole for its loader. nullopt when there is nothing to parse: the file is
// missing (then made with makeNew, and showLoadFailed when that fails), something is in its place
// that cannot be read (a folder, no permission, a read error: showLoadFailed, and the file is
// held unwritten), or it was held unwritten earlier in the run (nothing is said again).
std::optional<std::vector<std::byte>> ReadDataFileToLoad(DataFile file, const std::function<bool()>& makeNew,
                                                         const std::function<void()>& showLoadFailed);

// Whether the program may write the file: no longer once it could not be read, or could not be
// kept aside.
bool MayWriteDataFile(DataFile file);
void KeepDataFileUnwritten(DataFile file);

// Renames a damaged file to "NAME.damaged" (or "NAME.damaged2", "NAME.damaged3", ... when the
// name is taken) and remembers it for TellAboutKeptDataFiles, which then writes the fresh file
// with writeFresh. When it cannot be renamed it stays unwritten and false is returned.
bool KeepDamagedDataFile(DataFile file, std::function<void()> writeFresh);

// One box that names every file kept aside since the last call, the name it was kept under
// and that its defaults are used; then the fresh files are written. Nothing when none was kept.
void TellAboutKeptDataFiles();

// No file kept or held unwritten: the state at start, for tests and shutdown.
void ResetDataFiles();
