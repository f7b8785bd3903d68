#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "app/SingleInstance.h"
#include "central/Central.h"
#include "platform/Geometry.h"
#include "platform/WinHook.h"

namespace platform {
class CWindow;
class CKeyManager;
class CDirectDrawMgr;
class ScreenPresenter;
class IRectCollector;
}  // namespace platform
class CIxaBase;
struct CCharaCheck;

// The values of CAppBase::m_nState.
enum AppState : int { APP_NONE = 0, APP_ACTIVE = 1, APP_INACTIVE = 2, APP_CLOSING = 3, APP_DESTROYED = 4 };

// The application object: owns the window, the display helpers, the key manager, the central
// object and the small shared objects; its hook is the first of the window's hook list.
// The platform services must be set before Init.
class CAppBase final : public platform::IWinHook {
public:
    CAppBase();
    ~CAppBase() override;
    CAppBase(const CAppBase&) = delete;
    CAppBase& operator=(const CAppBase&) = delete;

    // 1 when the program may run; 0 to stop (Term releases what exists either way).
    int Init();
    void Term();
    // One pump turn for wait loops: at most one message, then the pacing sleep. 0 once the
    // application state is APP_DESTROYED.
    int PumpMessage();
    int WinHookProc(platform::CWindow* window, uint32_t msg, platform::WPARAM wParam,
                    platform::LPARAM lParam) override;

    // Presentation helpers of the display code.
    void UpdateRect(int dstX, int dstY, int w, int h, int srcX, int srcY);
    void PresentScaled();
    void FillBorders();
    platform::Point ClientToVirtual(platform::Point client) const;
    platform::Point VirtualToClient(platform::Point virt) const;

    platform::CWindow* Window() const { return m_pWindow.get(); }
    platform::CKeyManager* KeyManager() const { return m_pKeyManager.get(); }
    platform::ScreenPresenter* Screen() const { return m_pScreen.get(); }
    platform::CDirectDrawMgr* DirectDrawMgr() const { return m_pDDrawMgr.get(); }
    CIxaBase* Ixa() const { return m_pIxa.get(); }
    CCharaCheck* CharaCheck() const { return m_pCharaCheck.get(); }
    // The collector of changed rectangles for the scaled present.
    void SetRectCollector(platform::IRectCollector* rects);

    int m_nState = APP_NONE;
    // Our one clock serves every pump, animation and time-out.
    int m_bUseTickCount = 1;
    // Every x86-64 processor has the two-pixel arithmetic.
    int m_bUseMMX = 1;
    int m_bVersionDialog = 0;
    int m_bActive = 0;
    int m_bMinimizedFromFull = 0;
    int m_nRestoreMode = 0;
    uint32_t m_dwLastPump = 0;

private:
    void OnDestroy(platform::CWindow* window);
    void OnActivate(platform::CWindow* window, platform::WPARAM wParam);
    void OnActivateApp(platform::CWindow* window, bool activated);
    int OnSysCommand(platform::CWindow* window, platform::WPARAM wParam);

    CSingleInstance m_hMutex;
    std::unique_ptr<platform::CWindow> m_pWindow;
    std::unique_ptr<platform::ScreenPresenter> m_pScreen;
    std::unique_ptr<platform::CDirectDrawMgr> m_pDDrawMgr;
    std::unique_ptr<platform::CKeyManager> m_pKeyManager;
    std::unique_ptr<CCharaCheck> m_pCharaCheck;
    std::unique_ptr<CIxaBase> m_pIxa;
    bool m_bFirstErase = true;
};

extern CAppBase g_App;

// Engine-level failures: brings the main window to the front and shows the text with the
// caption "IXA" and the exclamation icon.
int ShowErrorMessage(std::string_view textSjis);

// The single-instance name.
inline constexpr const char* kSingleInstanceName = "_I_X_A_4_1_";
