#pragma once
#include "sound/SoundGlobals.h"
#include "sound/SoundStorySeams.h"
#include "support/GraphicsEngineScope.h"

namespace testing_support {

// The sound's play states, names and fades and its seam to the story, with the layers below.
inline void ResetSoundLayers() {
    ResetSoundStorySeams();
    ResetSoundGlobals();
    ResetGraphicsEngineLayers();
}
using SoundScope = ResetScope<&ResetSoundLayers>;

}  // namespace testing_support
