/*
 * Shows two pictures in turn, each faded up from black and down again, with a sound started once
 * the first is fully up. Exec makes the buffers and calls Init, which plays everything up to the
 * end of the second hold; Frame then waits for silence and fades out. A picture is loaded into
 * m_BackSurface, and FadeStep multiplies it into m_ScreenView. Clearing m_bRunning ends the
 * screen, so Init tests it after each fade.
 */
#include "modes/logo/BlandLogo.h"

#include "graphics/MmxFlag.h"
#include "platform/Clock.h"
#include "platform/KeyManager.h"
#include "platform/MessageBox.h"
#include "platform/Services.h"
#include "platform/TextCodec.h"

using namespace platform;

namespace {
constexpr int kW = 1280, kH = 720;
constexpr uint32_t kFadeStepMs = 15;
}  // namespace

int CBlandLogo::Exec(const SurfaceDesc& modeBuffer, CKeyManager* keys, CWindow* window) {
    m_hOwner = window;
    if (keys) m_pKeyManager = keys;
    AttachView(m_ScreenView, m_Screen);
    AttachView(m_ModeBufferView, modeBuffer);
    CBuffer::CopyRect32(m_ScreenView, m_ModeBufferView, 0, 0, kW, kH, 0, 0);
    if (m_BackSurface.Create(CBuffer::kKindHeap, kW, kH, GetProcessMmxFlag()) != CBuffer::kOk) {
        MessageBox().Show(Utf8ToCp932("メッセージ"), Utf8ToCp932("Back Surface の作成に失敗しました。"), MB_OK);
        m_nResult = -1;
        return -1;
    }
    {
        ModeFont font(24, FW_NORMAL);
        m_ptMouse = {0, 0};
        Init();
        MainLoop();
        StopModeSE();
    }
    m_BackSurface.Release();
    m_ScreenView.Release();
    m_ModeBufferView.Release();
    return m_nResult;
}

void CBlandLogo::Present(int x, int y, int w, int h, int, int) { IProgMode::Present(x, y, w, h, x, y); }

bool CBlandLogo::LoadPicture(const char* name) {
    if (LoadBmpToBuffer(name, m_BackSurface)) return true;
    m_nResult = -1;
    m_bRunning = 0;
    return false;
}

// The clock is read before the pump, so message handling and drawing count towards the step's 15
// ms. Ctrl only ends the fade, and the caller still draws its final picture; cancel clears
// m_bRunning as well.
bool CBlandLogo::FadeStep(int a, bool& pumpFailed) {
    const uint32_t from = Clock().NowMs();
    if (!Pump()) {
        pumpFailed = true;
        return false;
    }
    MultiplyThroughTable(m_BackSurface, m_ScreenView, MulTableOf(), a);
    PresentAll();
    while (ElapsedMs(Clock().NowMs(), from) < kFadeStepMs)
        if (!PumpUntil(from + kFadeStepMs)) {
            pumpFailed = true;
            return false;
        }
    if (KeyDown(KEY_CTRL)) return false;
    if (KeyDown(KEY_CANCEL)) {
        m_bRunning = 0;
        return false;
    }
    return true;
}

void CBlandLogo::FadeIn() {
    bool pumpFailed = false;
    // 31 levels of at least 15 ms, so 465 ms or more; the copy after them brings the picture to
    // full brightness.
    for (int a = 8; a <= 248; a += 8)
        if (!FadeStep(a, pumpFailed)) break;
    if (pumpFailed) return;
    CBuffer::CopyRect32(m_BackSurface, m_ScreenView, 0, 0, kW, kH, 0, 0);
    PresentAll();
}

void CBlandLogo::FadeOut() {
    // FadeStep reads m_BackSurface, so the shown picture goes there first. This overwrites a
    // loaded picture: load the next one after the fade.
    CBuffer::CopyRect32(m_ScreenView, m_BackSurface, 0, 0, kW, kH, 0, 0);
    bool pumpFailed = false;
    for (int a = 240; a >= 16; a -= 16)
        if (!FadeStep(a, pumpFailed)) break;
    if (pumpFailed) return;
    if (uint8_t* p = m_ScreenView.Pixels()) std::fill(p, p + static_cast<size_t>(m_ScreenView.Stride()) * kH, 0);
    PresentAll();
}

void CBlandLogo::Init() {
    m_bRunning = 1;
    m_nResult = 0;
    if (!LoadPicture(kFirstPicture)) return;
    FadeIn();
    if (!m_bRunning) return;
    PlayModeSE(m_pKeyManager, kSound);

    // The first logo stays until the sound has ended and then a second more.
    uint32_t quietFrom = Clock().NowMs();
    while (ElapsedMs(Clock().NowMs(), quietFrom) < kHoldMs) {
        if (!PumpUntil(quietFrom + kHoldMs)) return;
        if (KeyDown(KEY_CTRL)) break;
        if (KeyDown(KEY_CANCEL)) {
            m_bRunning = 0;
            return;
        }
        // While the sound plays the hold starts over: last heard at 2500 ms, it ends at about 3500
        // ms.
        if (IsSeSlot0Playing()) quietFrom = Clock().NowMs();
    }

    FadeOut();
    if (!m_bRunning) return;
    if (!LoadPicture(kSecondPicture)) return;
    FadeIn();
    if (!m_bRunning) return;

    const uint32_t shownAt = Clock().NowMs();
    while (ElapsedMs(Clock().NowMs(), shownAt) < kHoldMs) {
        if (!PumpUntil(shownAt + kHoldMs) || KeyDown(KEY_CTRL)) break;
        if (KeyDown(KEY_CANCEL)) {
            m_bRunning = 0;
            break;
        }
    }
}

void CBlandLogo::Frame() {
    // When Ctrl cut the first hold short the sound may still be playing; the second logo then
    // stays until it ends.
    if (!IsSeSlot0Playing()) OnDecide();
    if (KeyDown(KEY_CANCEL)) {
        StopModeSE();
        m_bRunning = 0;
    }
}

void CBlandLogo::OnDecide() {
    WaitKeyRelease(KEY_DECIDE);
    StopModeSE();
    FadeOut();
    m_bRunning = 0;
    WaitKeyRelease(KEY_DECIDE);
}

void CBlandLogo::OnCtrl() {
    StopModeSE();
    FadeOut();
    m_bRunning = 0;
}
