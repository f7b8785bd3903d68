#pragma once
// The world of the transition tests: the sprite world with the transition commands and the real
// transition stepper installed, message windows and choices reset around each test.
#include <gtest/gtest.h>

#include "story/present/sprite/SpriteCommandFixture.h"
#include "savedata/Settings.h"
#include "story/present/choice/ChoiceTable.h"
#include "story/present/sprite/EffectFrameTick.h"
#include "story/present/sprite/EffectQueue.h"
#include "story/present/window/MessageWindow.h"
#include "story/present/window/MsgSeams.h"
#include "story/present/text/TextState.h"
#include "story/present/transition/Transitions.h"

namespace transition_test {

using compose_test::Bgra;
using compose_test::Fill;
using compose_test::Px;

inline constexpr uint32_t kOld = Bgra(0, 0, 0, 255);
inline constexpr uint32_t kNew = Bgra(200, 100, 40, 255);

class TransitionWorld : public sprite_test::SpriteWorld {
protected:
    void SetUp() override {
        SpriteWorld::SetUp();
        RegisterTransitionCommands();
        SetEffectSteppers({.stepTransition = &EffectStepTransition});
    }

    uint32_t Now() { return services.clock.NowMs(); }
    // One display tick after ms have passed; its result.
    int Tick(uint32_t ms = 33) {
        services.clock.Advance(ms);
        return EffectFrameTick();
    }
    // The old picture in the previous screen and on the presented screen, the new one in the
    // next-scene screen (a transition as "ud" leaves them, with nothing composed).
    void OldAndNew(uint32_t oldPx = kOld, uint32_t newPx = kNew) {
        Fill(g_pvsPrev, oldPx);
        Fill(g_pvsScreen, oldPx);
        Fill(g_pvsNext, newPx);
        Fill(g_pvsScene, newPx);
    }
    void Start(int32_t id, int32_t p4, int32_t p5) {
        EffectSet(id, 0, 0, 1280, 720, p4, p5, 0, 0);
        g_WaitState = PND_EFFECT;
    }
    int32_t RunningId() const { return g_aEffectSlot[0].id; }
    // Ticks until the effect in slot 0 has ended; the number of ticks (at most limit).
    int TicksToFinish(int limit, uint32_t ms = 33) {
        for (int i = 1; i <= limit; ++i) {
            Tick(ms);
            if (RunningId() == 0) return i;
        }
        return -1;
    }
    static bool Whole(const VirtualScreen* vs, uint32_t px) {
        for (int y = 0; y < 720; y += 7)
            for (int x = 0; x < 1280; x += 5)
                if (Px(vs, x, y) != px) return false;
        return Px(vs, 1279, 719) == px;
    }
};

}  // namespace transition_test
