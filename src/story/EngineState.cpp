#include "graphics/CAntiFont.h"
#include "graphics/MmxFlag.h"
#include "graphics/UpdateRectHook.h"
#include "story/EngineState.h"

#include "archive/ArcGlobals.h"
#include "graphics/TransitionKernels.h"
#include "graphics/VirtualScreen.h"
#include "graphics/engine/GraphicsSeams.h"
#include "graphics/engine/SpriteSlots.h"
#include "savedata/Settings.h"
#include "sound/SoundGlobals.h"
#include "sound/SoundOpener.h"
#include "story/present/backlog/BacklogRecord.h"
#include "story/present/choice/ChoiceBacklogHooks.h"
#include "story/present/choice/ChoiceBacklogState.h"
#include "story/present/choice/ChoiceTable.h"
#include "story/present/sprite/CmdCentral.h"
#include "story/present/sprite/EffectFrameTick.h"
#include "story/present/sprite/EffectState.h"
#include "story/present/window/MsgHooks.h"
#include "story/present/input/MsgInputSeams.h"
#include "story/present/window/MsgState.h"
#include "story/present/sprite/SpriteOps.h"
#include "story/present/transition/Transitions.h"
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
    ResetGraphicsSeams();
    ResetSpriteHooks();
    ResetTransitions();
    ResetEffects();
    SetUpdateRectHandler(nullptr);
    SetProcessMmxFlag(nullptr);
}
