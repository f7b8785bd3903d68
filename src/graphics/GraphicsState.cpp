/*
 * Splits the graphics reset so state can be dropped while hooks stay wired.
 */
#include "graphics/GraphicsState.h"

#include "graphics/BitmapResource.h"
#include "graphics/CAntiFont.h"
#include "graphics/MmxFlag.h"
#include "graphics/TransitionKernels.h"
#include "graphics/UpdateRectHook.h"
#include "graphics/VirtualScreen.h"

void ResetGraphicsState() {
    ResetTransitionKernels();
    // Mask pointers from GetGlyph dangle after this.
    CAntiFont::StaticExit();
    VS_ResetGlobals();
}

void ResetGraphicsWiring() {
    SetUpdateRectHandler(nullptr);
    // Null selects the built-in 1, so ProcessUsesMmx can still dereference.
    SetProcessMmxFlag(nullptr);
    SetBitmapResourceLookup(nullptr);
}
