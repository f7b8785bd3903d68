#pragma once
#include "graphics/GraphicsState.h"
#include "support/ResetScope.h"

namespace testing_support {

// The graphics layer: kernels, glyph renderer, virtual screens and its hooks.
inline void ResetGraphicsLayers() {
    ResetGraphicsWiring();
    ResetGraphicsState();
}
using GraphicsScope = ResetScope<&ResetGraphicsLayers>;

}  // namespace testing_support
