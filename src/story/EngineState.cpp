#include "story/EngineState.h"

#include "archive/ArcGlobals.h"
#include "central/CentralFlags.h"
#include "graphics/BitmapResource.h"
#include "graphics/CAntiFont.h"
#include "graphics/MmxFlag.h"
#include "graphics/TransitionKernels.h"
#include "graphics/UpdateRectHook.h"
#include "graphics/VirtualScreen.h"
#include "graphics/engine/GraphicsSeams.h"
#include "graphics/engine/SpriteSlots.h"
#include "savedata/DataFiles.h"
#include "savedata/Settings.h"
#include "sound/SoundGlobals.h"
#include "story/present/window/MsgSeams.h"
#include "story/present/choice/ChoiceBacklogState.h"
#include "story/present/input/MsgInputSeams.h"
#include "story/present/sprite/EffectFrameTick.h"
#include "story/present/sprite/EffectState.h"
#include "story/present/sprite/SpriteOps.h"
#include "story/present/transition/Transitions.h"
#include "story/present/window/MsgState.h"
#include "story/script/CommandTable.h"
#include "story/script/ScriptState.h"
#include "story/script/StorySeams.h"

void ResetEngineState() {
    ResetScriptEngineState();
    ResetMsgState();
    ResetChoiceBacklogState();
    ResetSpriteSlots();
    ResetEffectState();
    ResetTransitionKernels();
    ResetSoundGlobals();
    ResetSettings();
    ResetDataFiles();
    CAntiFont::StaticExit();
    VS_ResetGlobals();
    ResetArcGlobals();
    ResetCentralFlags();
}

void ResetEngineWiring() {
    ResetCommandTable();
    ResetStorySeams();
    SetStoryInputSeams(nullptr);
    ResetMsgSeams();
    ResetGraphicsSeams();
    ResetEffects();
    SetUpdateRectHandler(nullptr);
    SetProcessMmxFlag(nullptr);
    SetBitmapResourceLookup(nullptr);
    SetGlyphCellWidthQuery(nullptr);
}
