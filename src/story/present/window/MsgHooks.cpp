/*
 * Keeps one replaceable set of callbacks for the message windows, with the interpreter's buffer as
 * the fallback for an empty buffer hook, and passes debug text and changed rectangles on to the
 * platform and the update hook.
 */
#include "story/present/window/MsgHooks.h"

#include "graphics/UpdateRectHook.h"
#include "platform/MessageBox.h"
#include "platform/Services.h"
#include "story/present/window/MsgTexts.h"
#include "story/script/MessageBuffer.h"

namespace {
MsgHooks s_hooks;
}  // namespace

MsgHooks& GetMsgHooks() { return s_hooks; }

void ResetMsgHooks() { s_hooks = MsgHooks{}; }

char* MsgMessageBuffer() { return s_hooks.messageBuffer ? s_hooks.messageBuffer() : g_pMessageBuffer; }

void MsgDebugBox(std::string_view textSjis) {
    if (auto* box = platform::GetServices().messageBox) box->Show(kCapDebugMsg, textSjis, platform::MB_OK);
}

void MsgPublish(int x, int y, int w, int h) {
    if (w > 0 && h > 0) PublishUpdateRect(x, y, w, h, x, y);
}

void MsgPublishAll() { PublishUpdateRect(0, 0, 1280, 720, 0, 0); }
