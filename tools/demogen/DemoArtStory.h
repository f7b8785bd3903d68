#pragma once
#include "DemoCanvas.h"

namespace tools {

// The meadow behind the observatory at night, where the search for すず leads: tall grass under
// the stars, a path and a few fireflies, 1280x720, 24-bit.
DemoCanvas DrawField();

// The frame of the menus' window (the title's and the extras'): a night-blue panel below a band
// left clear for the name plate, like the story window's, 620x330 with alpha.
DemoCanvas DrawMenuFrame();

}  // namespace tools
