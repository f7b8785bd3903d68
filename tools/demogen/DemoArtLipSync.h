#pragma once
#include <cstddef>
#include <vector>

#include "DemoCanvas.h"

namespace tools {

// The speaking character: a part picture (format 2) made of the person at rest, with the eyes
// (a blink part) cut from the picture with closed eyes and the mouth (a voice-synchronised part)
// cut from the picture with an open mouth. The three pictures share one size.
std::vector<std::byte> DrawSpeakingPerson(const DemoCanvas& rest, const DemoCanvas& eyesShut,
                                          const DemoCanvas& mouthOpen);

}  // namespace tools
