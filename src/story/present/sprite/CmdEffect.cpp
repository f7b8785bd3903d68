// "ef" and "efex": sprite effects and group moves into slot 0 of the effect queue, queued moves
// into slots 1 to 7.
#include <cstdint>

#include "central/CentralFlags.h"
#include "graphics/engine/ComposeScene.h"
#include "graphics/engine/GrpImage.h"
#include "graphics/engine/SpriteSlots.h"
#include "platform/Clock.h"
#include "platform/Services.h"
#include "story/present/sprite/CmdSlots.h"
#include "story/present/sprite/EffectLifecycle.h"
#include "story/present/sprite/EffectQueue.h"
#include "story/present/sprite/SpriteEffects.h"
#include "story/present/sprite/SpriteOps.h"
#include "story/present/window/MessageWindow.h"
#include "story/script/ArgRead.h"
#include "story/script/ScriptMessage.h"

using cmdarg::Int;

namespace {

constexpr int32_t kDefaultDuration = 1000;

int32_t Now() { return static_cast<int32_t>(platform::Clock().NowMs()); }

// A duration argument: 0, and a negative one that could never end, take the default.
int32_t DurationArg(int i) {
    const int32_t d = Int(i);
    return d <= 0 ? kDefaultDuration : d;
}

// x of the script measured from the sprite's anchor: its left edge, centre or right edge.
int32_t AnchorX(const GrpImage& s, int32_t x) {
    if (s.anchor == 1) return x - s.width / 2;
    if (s.anchor == 2) return x - s.width;
    return x;
}

void ShowTypeError(const char* command) {
    ShowDebugBox(FormatSjis("%s コマンドのエフェクトタイプ指定が間違っています。", command));
}

// The effect id of an "ef" type, 0 for the types that have none.
int32_t EfId(int32_t type) {
    if (type >= 1 && type <= 9) return 38 + type;
    switch (type) {
        case 11: return 48;
        case 12: return 49;
        case 16: return 50;
        case 17: return 51;
        case 18: return 52;
        case 19: return 53;
        default: break;
    }
    if (type >= 20 && type <= 30) return 34 + type;
    return 0;
}

// The effect covers the picture: every window leaves it until the layers are rebuilt.
void CloseWindowsForEffect() {
    for (auto& w : g_apMsgWindow)
        if (w) w->m_nState = WND_CLOSED;
    g_CentralFlags.m_bWindowsHidden = 1;
}

void Start() {
    g_nSpriteEffectStep = 0;
    EffectBegin();
}

}  // namespace

void Cmd_ef() {
    const int32_t n = Int(0), type = Int(1);
    const int32_t id = EfId(type);
    if (id == 0) {
        ShowTypeError("ef");
        return;
    }
    // The moves, fades, ghosts and the rotation act on one sprite; the others also on all (-1).
    const bool single = type <= 9 || type == 30;
    if (!SlotInTable(n, "ef", !single)) return;
    GrpImage* sprite = n >= 0 ? g_apSprite[static_cast<size_t>(n)].get() : nullptr;
    const int32_t duration = DurationArg(5);
    const int32_t a2 = Int(2), y = Int(3), a4 = Int(4), a6 = Int(6), a7 = Int(7);
    if (type == 6) ShowSprite(n, cmdarg::String(4), a6, a7, 0, 0);
    if (type == 8) ShowSprite(n, cmdarg::String(4), a2, y, 0, 0);
    const int32_t x = sprite && type <= 7 ? AnchorX(*sprite, a2) : a2;
    const int32_t sx = sprite ? sprite->x : 0, sy = sprite ? sprite->y : 0;

    if (type <= 4) {
        EffectSet(id, n, x, y, a4, duration, Now(), 0, 0);
    } else if (type <= 7) {
        EffectSet(id, n, sx, sy, x - sx, y - sy, duration, Now(), 0);
    } else if (type <= 9) {
        EffectSet(id, n, sx, sy, a6, 0, duration, Now(), 0);
    } else if (type == 18 || type == 19 || type == 29) {
        EffectSet(id, n, a2, y, a4 / 33, a4, Now(), 0, 0);
    } else if (type == 30) {
        // The turning point is measured the other way from the anchor.
        const int32_t cx = sprite->anchor == 1 ? a2 + sprite->width / 2 : sprite->anchor == 2 ? a2 + sprite->width : a2;
        EffectSet(id, n, cx, y, duration, Now(), a4, 0, 0);
    } else {
        // Slide and zoom and the wipe start from the composed next scene.
        if (type >= 20) ComposeScene();
        EffectSet(id, n, 0, 0, 0, 0, 0, 0, 0);
    }

    if ((type >= 11 && type <= 19) || type == 29) {
        if (MessageWindow* w = MsgCurrentWindow()) w->m_nState = WND_SHOWN;
    } else {
        CloseWindowsForEffect();
    }
    Start();
}

void Cmd_efex() {
    const int32_t n = Int(0), type = Int(1);
    if (type >= 1 && type <= 3) {
        EffectEnqueue(EFF_GROUP_FIRST + type - 1, DurationArg(2), Now(), 0, 0, 0);
        CloseWindowsForEffect();
        Start();
        return;
    }
    if (type < 11 || type > 13) {
        ShowTypeError("efex");
        return;
    }
    GrpImage* sprite = SlotForCommand(n, "efex");
    if (!sprite) return;
    if (type == 12) ShowSprite(n, cmdarg::String(4), Int(5), Int(6), 0, 0);
    const int32_t a2 = Int(2);
    const int32_t x = type == 11 && a2 == kSpriteKeepX ? sprite->x : AnchorX(*sprite, a2);
    EffectEnqueue(EFF_QUEUED_FIRST + type - 11, n, sprite->x, sprite->y, x, Int(3));
}
