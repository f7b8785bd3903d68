/*
 * Builds the program's window, presenter, drawing manager, key manager and central object in
 * dependency order, takes them down again, and turns window messages into one application state.
 * Init leaves its results in the members and Term releases whatever is there, so a failed Init
 * needs no clean-up of its own. Between the two, PumpMessage feeds messages to the window, whose
 * hook list calls WinHookProc; the handlers change m_nState, and PumpMessage reports APP_DESTROYED
 * back to wait loops as 0. Full-screen changes on activation share m_nRestoreMode and
 * m_bMinimizedFromFull.
 */
#include "app/AppBase.h"

#include "app/IxaBase.h"
#include "central/Central.h"
#include "platform/Clock.h"
#include "platform/DirectDrawMgr.h"
#include "platform/Input.h"
#include "platform/KeyManager.h"
#include "platform/MessageBox.h"
#include "platform/MessagePump.h"
#include "platform/ScreenPresenter.h"
#include "platform/Services.h"
#include "platform/TextCodec.h"
#include "platform/Window.h"
#include "savedata/Settings.h"
#include "sound/CharaCheck.h"

using namespace platform;

CAppBase g_App;

int ShowErrorMessage(std::string_view textSjis) {
    // Works without a created window too: the box then appears with nothing brought forward, as
    // when Create itself fails in Init.
    if (CWindow* w = g_App.Window(); w && w->IsCreated()) {
        w->SetForeground();
        w->SetFocus();
    }
    return MessageBox().Show("IXA", textSjis, MB_OK | MB_ICONEXCLAMATION);
}

CAppBase::CAppBase() = default;
// After RunProgram this is a second Term, which finds the pointers already empty.
CAppBase::~CAppBase() { Term(); }

namespace {
// The literals are UTF-8 while ShowErrorMessage takes CP932; the 0 is Init's own failure result,
// so a step can return Stop directly.
int Stop(const char* utf8) {
    ShowErrorMessage(Utf8ToCp932(utf8));
    return 0;
}
}  // namespace

int CAppBase::Init() {
    // A second copy ends at once, silently.
    if (!m_hMutex.Acquire(kSingleInstanceName)) return 0;
    // Stays APP_NONE until the last step, so activation messages that arrive during start-up
    // change nothing in OnActivate and OnActivateApp.
    m_nState = APP_NONE;
    m_bUseTickCount = 1;
    m_bUseMMX = 1;
    m_dwLastPump = Clock().NowMs();

    m_pWindow = std::make_unique<CWindow>();
    m_pWindow->Hooks().AddHook(this);
    CreateParams cs;
    cs.title = GameTitleSjis();
    cs.className = "IXA";
    cs.style = WS_POPUP | WS_CLIPCHILDREN | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX | WS_MAXIMIZEBOX;
    cs.exStyle = WS_EX_TOPMOST;
    cs.menu = true;
    if (m_pWindow->Create(cs) != 0) return Stop("ウィンドウの作成に失敗しました。");
    m_pScreen = std::make_unique<ScreenPresenter>(*m_pWindow, g_nScreenMode);
    m_pScreen->CenterWindow();

    m_pDDrawMgr = std::make_unique<CDirectDrawMgr>();
    if (!m_pDDrawMgr->Create(m_pScreen.get())) return Stop("DirectDrawクラスの初期化に失敗しました。");
    m_pScreen->SetDirectDrawMgr(m_pDDrawMgr.get());

    m_pKeyManager = std::make_unique<CKeyManager>();
    if (!m_pKeyManager->Init(m_pWindow.get())) return Stop("キーマネージャークラスの初期化に失敗しました。");
    m_pKeyManager->SetClickArea(1280, 720);
    m_pScreen->SetKeyManager(m_pKeyManager.get());

    m_pCharaCheck = std::make_unique<CCharaCheck>();
    SetCharaCheck(m_pCharaCheck.get());

    m_pIxa = std::make_unique<CIxaBase>();
    // Set before the central object's Init, so code that runs inside it can already reach the
    // object through Central().
    SetCentral(m_pIxa.get());
    if (!m_pIxa->Init(m_pWindow.get(), m_pKeyManager.get())) return 0;

    // Hook order: the application, the central object, the key manager; modes behind.
    m_pWindow->Hooks().AddHook(m_pIxa.get());
    m_pWindow->Hooks().AddHook(m_pKeyManager.get());
    m_pWindow->Show(ShowCmd::Show);
    m_pWindow->SetForeground();
    m_pWindow->SetFocus();
    m_nState = APP_ACTIVE;
    return 1;
}

void CAppBase::Term() {
    // A start-up that never reached the main loop (or left it another way) is released here,
    // while the window still exists, as the loop's end would have.
    if (m_pIxa) m_pIxa->Exit();
    // The glide thread stops before the window goes.
    if (m_pKeyManager) m_pKeyManager->Release();
    if (m_pWindow) {
        // With the hooks gone, messages caused by closing no longer call into objects that are
        // being released.
        m_pWindow->Hooks().Clear();
        if (m_pWindow->IsCreated()) Display().CloseWindow();
        m_pWindow.reset();
    }
    if (m_pScreen) {
        m_pScreen->Release();
        m_pScreen.reset();
    }
    if (m_pDDrawMgr) {
        m_pDDrawMgr->Release();
        m_pDDrawMgr.reset();
    }
    // Released above but kept until here, because the screen presenter was given a raw pointer to
    // it.
    m_pKeyManager.reset();
    m_hMutex.Release();
    // Must come before the reset, or Central() would hand out a freed object.
    if (Central() == m_pIxa.get()) SetCentral(nullptr);
    m_pIxa.reset();
    SetCharaCheck(nullptr);
    m_pCharaCheck.reset();
}

int CAppBase::PumpMessage() {
    if (m_pWindow) {
        PumpOneMessage(*m_pWindow, GetServices().input, m_dwLastPump);
    }
    return m_nState == APP_DESTROYED ? 0 : 1;
}

void CAppBase::SetRectCollector(IRectCollector* rects) {
    if (m_pScreen) m_pScreen->SetRectCollector(rects);
}

void CAppBase::UpdateRect(int dstX, int dstY, int w, int h, int srcX, int srcY) {
    if (m_pScreen) m_pScreen->UpdateRect(dstX, dstY, w, h, srcX, srcY);
}

void CAppBase::PresentScaled() {
    if (m_pScreen) m_pScreen->PresentScaled();
}

void CAppBase::FillBorders() {
    if (m_pScreen) m_pScreen->FillBorders();
}

Point CAppBase::ClientToVirtual(Point client) const { return m_pScreen ? m_pScreen->ClientToVirtual(client) : client; }
Point CAppBase::VirtualToClient(Point virt) const { return m_pScreen ? m_pScreen->VirtualToClient(virt) : virt; }

int CAppBase::WinHookProc(CWindow* window, uint32_t msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
        case WM_DESTROY:
            OnDestroy(window);
            return 0;
        case WM_ACTIVATE:
            OnActivate(window, wParam);
            return 0;
        case WM_ACTIVATEAPP:
            OnActivateApp(window, wParam != 0);
            return 0;
        case WM_ERASEBKGND:
            if (m_bFirstErase) {
                m_bFirstErase = false;
                return 0;
            }
            return 1;
        case WM_SYSKEYUP:
            if (wParam == VK_MENU && g_nScreenMode != 0 && !window->HasMenu()) {
                window->SetMenu(true);
                window->DrawMenuBar();
            }
            return 0;
        case WM_SYSCOMMAND:
            return OnSysCommand(window, wParam);
        // Each turn may re-enter this hook; a PumpMessage of 0 ends the wait when the window is
        // destroyed while the key is still down.
        case WM_EXITMENULOOP:
            // The click that closed the menu does not reach the story.
            while (PumpMessage() && m_pKeyManager && m_pKeyManager->IsKeyDown(KEY_DECIDE)) {
            }
            return 0;
        default:
            (void)lParam;
            return 0;
    }
}

void CAppBase::OnDestroy(CWindow* window) {
    window->Show(ShowCmd::Hide);
    window->SetStyle(WS_POPUP);
    m_nState = APP_DESTROYED;
}

void CAppBase::OnActivate(CWindow* window, WPARAM wParam) {
    // The low word is the kind of activation, the high word the minimised flag: 0x00010001 is
    // WA_ACTIVE while still minimised, so a saved full-screen mode waits; 0x00000001 restores it
    // if m_bMinimizedFromFull is set. A closing or destroyed state is not overwritten.
    const unsigned low = static_cast<unsigned>(wParam & 0xFFFF);
    const unsigned minimised = static_cast<unsigned>((wParam >> 16) & 0xFFFF);
    const bool ending = m_nState == APP_CLOSING || m_nState == APP_DESTROYED;
    if (low == WA_INACTIVE) {
        if (m_nState != APP_NONE && !ending) m_nState = APP_INACTIVE;
    } else if (low == WA_ACTIVE) {
        if (m_nState == APP_NONE) return;
        if (m_bMinimizedFromFull && minimised == 0) {
            m_bMinimizedFromFull = 0;
            window->Show(ShowCmd::Restore);
            if (m_pScreen) m_pScreen->SetScreenModeForActivation(m_nRestoreMode);
        }
        if (!ending) m_nState = APP_ACTIVE;
    } else if (low == WA_CLICKACTIVE) {
        if (m_nState != APP_NONE && !ending) m_nState = APP_ACTIVE;
    }
}

void CAppBase::OnActivateApp(CWindow* window, bool activated) {
    if (m_nState == APP_NONE || m_nState == APP_DESTROYED) return;
    if (activated) {
        m_bActive = 1;
        return;
    }
    m_bActive = 0;
    if (g_nScreenMode != 0 && !m_bVersionDialog && m_nState != APP_CLOSING) {
        // Losing the foreground in full screen: windowed and minimised until it comes back.
        m_nRestoreMode = g_nScreenMode;
        if (m_pScreen) m_pScreen->SetScreenModeForActivation(0);
        window->Show(ShowCmd::Minimize);
        Clock().SleepMs(100);
        // Set last, so an activation handled during the switch finds it 0 and does not undo the
        // minimising.
        m_bMinimizedFromFull = 1;
    }
}

int CAppBase::OnSysCommand(CWindow* window, WPARAM wParam) {
    // The system uses the low four bits itself, so they are masked off: 0xF122 becomes 0xF120,
    // SC_RESTORE.
    const unsigned cmd = static_cast<unsigned>(wParam & 0xFFF0);
    if (cmd == SC_RESTORE) {
        if (window->IsMinimized() && m_bMinimizedFromFull && m_nState != APP_NONE) {
            // Cleared before the switch, so an activation that follows does not restore the mode a
            // second time.
            m_bMinimizedFromFull = 0;
            if (m_pScreen) m_pScreen->SetScreenModeForActivation(m_nRestoreMode);
        }
        return 0;
    }
    if (cmd == SC_SCREENSAVE) return 1;
    return 0;
}
