#pragma once
#include "story/present/PresentState.h"
#include "support/ScriptScope.h"
#include "support/SoundScope.h"

namespace testing_support {

// The story screen (windows, text, choices, backlog, effects) and its seams, with the script,
// the sound and the layers below them.
inline void ResetPresentLayers() {
    ResetPresentWiring();
    ResetPresentState();
    ResetScriptLayers();
    ResetSoundLayers();
}
using PresentScope = ResetScope<&ResetPresentLayers>;

}  // namespace testing_support
