#include "story/present/sprite/EffectWiring.h"

#include "story/present/sprite/EffectFrameTick.h"
#include "story/present/sprite/EffectQueue.h"
#include "story/present/window/MsgHooks.h"
#include "story/present/sprite/SpriteCommands.h"

void WireSpritesAndEffects() {
    RegisterSpriteCommands();
    EffectInstallStorySeam();
    GetMsgHooks().effectSet = [](int id, int target) { EffectSet(id, target, 0, 0, 0, 0, 0, 0, 0); };
}
