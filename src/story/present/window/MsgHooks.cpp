#include "story/present/window/MsgHooks.h"

#include "graphics/UpdateRectHook.h"
#include "platform/MessageBox.h"
#include "platform/Services.h"
#include "story/present/window/MsgTexts.h"
#include "story/script/MessageBuffer.h"

namespace {
MsgHooks s_hooks;
int s_skipState = 1;
int s_frameDue = 0;
int s_windowsHidden = 0;
int* s_pSkipState = &s_skipState;
int* s_pFrameDue = &s_frameDue;
int* s_pWindowsHidden = &s_windowsHidden;
}  // namespace

MsgHooks& GetMsgHooks() { return s_hooks; }

void ResetMsgHooks() {
    s_hooks = MsgHooks{};
    s_skipState = 1;
    s_frameDue = 0;
    s_windowsHidden = 0;
    SetMsgStateWords(nullptr, nullptr, nullptr);
}

int& MsgSkipState() { return *s_pSkipState; }
int& MsgFrameDue() { return *s_pFrameDue; }
int& MsgWindowsHidden() { return *s_pWindowsHidden; }

void SetMsgStateWords(int* skipState, int* frameDue, int* windowsHidden) {
    s_pSkipState = skipState ? skipState : &s_skipState;
    s_pFrameDue = frameDue ? frameDue : &s_frameDue;
    s_pWindowsHidden = windowsHidden ? windowsHidden : &s_windowsHidden;
}

char* MsgMessageBuffer() { return s_hooks.messageBuffer ? s_hooks.messageBuffer() : g_pMessageBuffer; }

void MsgDebugBox(std::string_view textSjis) {
    if (auto* box = platform::GetServices().messageBox) box->Show(kCapDebugMsg, textSjis, platform::MB_OK);
}

void MsgPublish(int x, int y, int w, int h) {
    if (w > 0 && h > 0) PublishUpdateRect(x, y, w, h, x, y);
}

void MsgPublishAll() { PublishUpdateRect(0, 0, 1280, 720, 0, 0); }
