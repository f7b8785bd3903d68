#pragma once
#include <cstddef>
#include <span>
#include <string_view>

#include "central/Central.h"

// Makes sure the "save" folder of the game folder exists, or with a subfolder "save\<sub>"
// (a bare name). Returns 1 when the folder exists or was made; otherwise shows
// "指定のフォルダ %s が作成できません。" and returns 0. A plain file in the folder's place is
// a failure, never a folder.
int EnsureSaveFolder(std::string_view subFolder = {}, const ShowErrorFn& showError = ShowEngineError);

// Stores the bytes of a prepared BMP file under fileName in "save\bmp", never replacing a
// file: an existing name is left alone silently. The name must be a bare file name. The file
// is written whole or not at all. Returns 1 when written.
int WriteBmpFile(std::string_view fileName, std::span<const std::byte> bytes,
                 const ShowErrorFn& showError = ShowEngineError);

// Removes what writes cut off before their rename left behind (TemporaryNameFor's names) in
// the save folder and its "bmp" folder, and nothing else. Run at start-up, when no write of
// this program can be under way.
void RemoveStaleTemporaries();
