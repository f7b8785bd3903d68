#pragma once
#include "DemoCanvas.h"

namespace tools {

// The meadow behind the observatory at night, where the search for すず leads: tall grass under
// the stars, a path and a few fireflies, 1280x720, 24-bit.
DemoCanvas DrawField();

}  // namespace tools
