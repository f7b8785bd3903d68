/*
 * Puts the engine back in two independent passes, one for its records and one for its hooks.
 */
#include "story/EngineState.h"

#include "archive/ArcGlobals.h"
#include "central/CentralFlags.h"
#include "graphics/GraphicsState.h"
#include "graphics/engine/GraphicsSeams.h"
#include "graphics/engine/SpriteSlots.h"
#include "savedata/SaveDataState.h"
#include "savedata/Settings.h"
#include "sound/SoundGlobals.h"
#include "sound/SoundStorySeams.h"
#include "story/present/PresentState.h"
#include "story/script/ScriptState.h"

// Each layer resets its own records and hooks, from the top of the engine down.

void ResetEngineState() {
    // The script goes first, so each upper layer resets while those below still hold their state.
    ResetScriptEngineState();
    ResetPresentState();
    ResetSpriteSlots();
    ResetSoundGlobals();
    ResetSaveDataState();
    ResetGraphicsState();
    ResetArcGlobals();
    ResetCentralFlags();
}

void ResetEngineWiring() {
    ResetScriptWiring();
    ResetPresentWiring();
    ResetGraphicsSeams();
    // From here the sound gets the default answers: nothing skips, the backlog is closed.
    ResetSoundStorySeams();
    SetGlyphCellWidthQuery(nullptr);
    ResetGraphicsWiring();
}
