#include "graphics/CAntiFont.h"
#include "graphics/MmxFlag.h"
#include "graphics/UpdateRectHook.h"
#include "story/EngineState.h"

#include "archive/ArcGlobals.h"
#include "graphics/TransitionKernels.h"
#include "graphics/VirtualScreen.h"
#include "graphics/engine/ComposeHooks.h"
#include "graphics/engine/GrpLoaderHooks.h"
#include "graphics/engine/SpriteSlots.h"
#include "savedata/Settings.h"
#include "sound/SoundGlobals.h"
#include "sound/SoundOpener.h"
#include "story/present/BacklogRecord.h"
#include "story/present/ChoiceBacklogHooks.h"
#include "story/present/ChoiceBacklogState.h"
#include "story/present/ChoiceTable.h"
#include "story/present/CmdCentral.h"
#include "story/present/EffectFrameTick.h"
#include "story/present/MsgHooks.h"
#include "story/present/MsgInputSeams.h"
#include "story/present/MsgState.h"
#include "story/present/SpriteOps.h"
#include "story/present/Transitions.h"
#include "story/script/CommandTable.h"
#include "story/script/ScriptState.h"
#include "story/script/StorySeams.h"

void ResetEngineState() {
    ResetScriptEngineState();
    ResetMsgState();
    ResetChoiceBacklogState();
    ResetSpriteSlots();
    ResetSpriteOps();
    ResetTransitions();
    ResetEffects();
    ResetTransitionKernels();
    ResetSoundGlobals();
    ResetSoundOpener();
    ResetSettings();
    CAntiFont::StaticExit();
    VS_ResetGlobals();
    ResetArcGlobals();
}

void ResetEngineWiring() {
    ResetCommandTable();
    ResetStorySeams();
    SetStoryInputSeams(nullptr);
    ResetMsgHooks();
    ResetChoiceBacklogHooks();
    ResetGrpLoaderHooks();
    ResetComposeHooks();
    SetUpdateRectHandler(nullptr);
    SetProcessMmxFlag(nullptr);
}
