#pragma once
#include "archive/ArcGlobals.h"
#include "graphics/engine/GraphicsSeams.h"
#include "graphics/engine/SpriteSlots.h"
#include "support/GraphicsScope.h"
#include "support/SaveDataScope.h"

namespace testing_support {

// The sprite slots and the engine's graphics seams, with the graphics, the save data, the
// archive pointers and the central object below them.
inline void ResetGraphicsEngineLayers() {
    ResetGraphicsSeams();
    ResetSpriteSlots();
    ResetGraphicsLayers();
    ResetSaveDataLayers();
    ResetArcGlobals();
}
using GraphicsEngineScope = ResetScope<&ResetGraphicsEngineLayers>;

}  // namespace testing_support
