/*
 * Connects the sprite commands and the effect system to the message windows. An effect requested
 * through the message hooks starts with zeros for its remaining arguments, and a text redraw is
 * skipped unless the current window is shown.
 */
#include "story/present/EffectWiring.h"

#include "story/present/EffectFrameTick.h"
#include "story/present/EffectQueue.h"
#include "story/present/MessageWindow.h"
#include "story/present/MsgHooks.h"
#include "story/present/MsgWindowDraw.h"
#include "story/present/SpriteCommands.h"

void WireSpritesAndEffects() {
    RegisterSpriteCommands();
    EffectInstallStorySeam();
    GetMsgHooks().effectSet = [](int id, int target) { EffectSet(id, target, 0, 0, 0, 0, 0, 0, 0); };
    g_EffectHooks.redrawShownWindowText = [] {
        const MessageWindow* w = MsgCurrentWindow();
        if (w && w->m_nState == WND_SHOWN) MsgRedrawWindowText(nullptr, 0);
    };
}
