#pragma once
#include <filesystem>

#include "DemoCanvas.h"

namespace tools {

// The save and load screens' pictures: back pictures, parts images (slot rows, page buttons,
// back button, newest mark) and the dialogs, drawn over the given yes/no boxes (the save
// dialog gains the comment field). False when a file could not be written.
bool WriteSaveScreenArt(const std::filesystem::path& dir, DemoCanvas saveBox, DemoCanvas loadBox);

}  // namespace tools
