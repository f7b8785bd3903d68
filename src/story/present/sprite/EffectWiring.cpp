/*
 * Joins the effect queue to the message windows and starts the registration of the sprite
 * commands.
 */
#include "story/present/sprite/EffectWiring.h"

#include "story/present/sprite/EffectFrameTick.h"
#include "story/present/sprite/EffectQueue.h"
#include "story/present/window/MsgSeams.h"
#include "story/present/sprite/SpriteCommands.h"

namespace {

class EffectMsgSeamImpl final : public IMsgEffects {
public:
    // The leading :: is needed, as the member's own name hides the nine-argument function.
    void EffectSet(int id, int target) override { ::EffectSet(id, target, 0, 0, 0, 0, 0, 0, 0); }
};

EffectMsgSeamImpl s_msgSeam;

}  // namespace

IMsgEffects& EffectMsgSeam() { return s_msgSeam; }

void WireSpritesAndEffects() {
    RegisterSpriteCommands();
}
