#pragma once
#include "story/script/ScriptState.h"
#include "support/GraphicsEngineScope.h"

namespace testing_support {

// The interpreter's records, the command table and the story seams, with the layers the
// script rests on (the script's loader reads packed files with the graphics engine's decoder).
inline void ResetScriptLayers() {
    ResetScriptWiring();
    ResetScriptEngineState();
    ResetGraphicsEngineLayers();
}
using ScriptScope = ResetScope<&ResetScriptLayers>;

}  // namespace testing_support
