#pragma once
#include <filesystem>

#include "DemoCanvas.h"

namespace tools {

// The pictures of the CG gallery and the scene replay: their pages (backgrounds, button parts,
// thumbnails, the locked plate) and the gallery's own pictures (the tall night sky whose lower
// half is the night background, the telescope view with its twinkling cells). The meadow is the
// picture of the search for すず. False when a file could not be written.
bool WriteGalleryArt(const std::filesystem::path& dir, const DemoCanvas& night, const DemoCanvas& past,
                     const DemoCanvas& field);

}  // namespace tools
