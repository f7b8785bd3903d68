#pragma once
#include <cstdint>
#include <string>
#include <string_view>

#include "central/AppSeams.h"
#include "app/SetupData.h"
#include "archive/CArc.h"
#include "central/Central.h"
#include "central/CentralFlags.h"
#include "graphics/CBuffer.h"
#include "graphics/VirtualScreen.h"
#include "graphics/engine/weather/FilterOverlay.h"
#include "graphics/engine/weather/Particle.h"
#include "modes/config/ConfigMode.h"
#include "modes/bgm/BGMMode.h"
#include "modes/end/EndMode.h"
#include "modes/cg/CGMode.h"
#include "modes/logo/BlandLogo.h"
#include "modes/movie/MovieMode.h"
#include "modes/msgbox/MsgMode.h"
#include "modes/replay/HMode.h"
#include "modes/save/SaveMode.h"
#include "modes/stigma/StigmaMode.h"
#include "platform/Geometry.h"
#include "platform/WinHook.h"

namespace platform {
class CWindow;
class CKeyManager;
class ScreenPresenter;
}  // namespace platform

// The central game object: the screens and archives by value, the set-up data, the flags of
// the story screen; its Init is the game's start-up, Run the main loop, Exit the shutdown.
// Its hook is the second of the window's hook list.
class CIxaBase final : public platform::IWinHook, public ICentral, public IModeRunners {
public:
    CIxaBase();
    ~CIxaBase() override;
    CIxaBase(const CIxaBase&) = delete;
    CIxaBase& operator=(const CIxaBase&) = delete;

    int Init(platform::CWindow* window, platform::CKeyManager* keys);
    // The brand logo, then the loop until WM_DESTROY; then Exit.
    void Run();
    // After a turn of the main loop that took no message: while the story only waits for the
    // player, a longer rest, ending by the next display update.
    void IdleWait();
    // One message at most, then the pacing sleep. 0 once the quit flag is set.
    int PumpMessage() override;
    // Releases what Init made, also after a start-up that stopped half-way (once; later calls
    // do nothing).
    void Exit();
    // The game cannot go on (a script could not be loaded): no further frame runs the story,
    // and the window's next message ends the game in order, without a question.
    void EndInOrder();

    // The story screen's key dispatch: the first held key decides.
    void ProcessInput();
    // The same without Shift and Ctrl, while a wait for Ctrl's release runs.
    void ProcessInputRepeat();
    // While the bit is held: pump, dispatch (repeat) and frame on. Returns 1.
    int WaitKeyRelease(uint32_t bit, int repeat);
    // Cursor and wheel to the message layer, the frame handler, the display update at most
    // every 33 ms, typing and the scaled present.
    void FrameTick();

    int WinHookProc(platform::CWindow* window, uint32_t msg, platform::WPARAM wParam,
                    platform::LPARAM lParam) override;
    int ConfirmClose(platform::CWindow* window);
    void OnMenuCommand(platform::CWindow* window, int id);
    int OnSysCommand(platform::CWindow* window, platform::WPARAM wParam);
    void BackToTitle(platform::CWindow* window);
    // Slot 100 with a thumbnail of the screen, while saving is enabled.
    void QuickSave();
    // Slot 100 back after the question, while loading is enabled: 0 when not allowed, else the
    // slot reader's result.
    int QuickLoad();

    // ---- The runners of the screen modes (ModeRunners.cpp). Each greys menu item 112, hands
    // the mode the screen, the window, the key manager, the blend tables and the hook list,
    // waits for its result, removes its hook and posts WM_CLOSE again when the window was
    // closed meanwhile. A screen that cannot run answers -1.
    void RunBlandLogo() override;
    int RunMsgMode(int kind) override;
    int RunSaveMode() override;
    int RunLoadMode() override;
    // The save (kind 0) or load (kind 1) screen; 1 after a completed save or load.
    int RunSaveLoad(int kind);
    void RunFloat(int action, int arg) override;
    bool ConfigModeRunning() override { return m_ConfigMode.IsRunning(); }
    int RunCGMode();
    int RunBGMMode();
    int RunHMode();
    int RunEndMode();
    int RunConfigMode();
    int RunStigmaMode(int kind);
    int RunMovieMode(std::string_view path, int x, int y) override;
    // 0: keeps the mode flag, greys items 112 and 113; 1: restores them.
    void SetMenuForMsgMode(int restore);

    // The web address of menu item 33001 (a setting); only http and https addresses open.
    void SetWebAddress(std::string url) { m_szWebAddress = std::move(url); }
    // Opens an http or https address with the desktop's opener; anything else is refused.
    bool OpenAddress(std::string_view url) override;

    // The rest of what the engine reaches on the central object (ICentral).
    int& SaveEnabled() override { return m_bSaveEnabled; }
    int& LoadEnabled() override { return m_bLoadEnabled; }
    int& ReadTextColour() override { return m_bReadTextColour; }
    int& ScreenPassKind() override { return m_nScreenPassKind; }
    int& ScreenPassState() override { return m_nScreenPassState; }
    int& RightClickValue() override { return m_nRightClickValue; }
    int& BreakStep() override { return m_bBreakStep; }
    int& BacklogMenuLock() override { return m_bBacklogMenuLock; }
    void UpdateRect(int dstX, int dstY, int w, int h, int srcX, int srcY) override;
    void PresentScaled() override;
    platform::Point ClientToVirtual(platform::Point client) const override;
    platform::CWindow* Window() const override;
    platform::CKeyManager* KeyManager() const override { return m_pKeyManager; }
    platform::ScreenPresenter* Screen() const override;
    CArc* VoiceArchive() override { return &m_ArcCv; }
    void ReturnToTitle() override;

    platform::CWindow* m_hWnd = nullptr;
    platform::CKeyManager* m_pKeyManager = nullptr;

    CBlandLogo m_BlandLogo;
    CSaveMode m_SaveMode;
    CCGMode m_CGMode;
    CBGMMode m_BGMMode;
    CHMode m_HMode;
    CMovieMode m_MovieMode;
    CEndMode m_EndMode;
    CMsgMode m_MsgMode;
    CConfigMode m_ConfigMode;
    CStigmaMode m_StigmaMode;

    CArc m_ArcGrp;
    CArc m_ArcScr;
    CArc m_ArcCv;
    CArc m_ArcBgm;
    CArc m_ArcSe;

    CSetupData m_Setup;

    // The weather layers over the scene, reached by the engine through the graphics seams.
    CParticle m_Particle;
    CFilterOverlay m_FrameOverlay;

    // The story-screen words live in g_CentralFlags (the wave word in the virtual screens'
    // state), so an engine reset or a loaded save slot reaches them.
    int& m_bModeRunning = g_CentralFlags.m_bModeRunning;
    int m_bModeRunningSaved = 0;
    int& m_bBacklogMenuLock = g_CentralFlags.m_bBacklogMenuLock;
    int& m_bWindowsHidden = g_CentralFlags.m_bWindowsHidden;
    int& m_bSaveEnabled = g_CentralFlags.m_bSaveEnabled;
    int& m_bLoadEnabled = g_CentralFlags.m_bLoadEnabled;
    int m_bQuit = 0;
    int& m_bBreakStep = g_CentralFlags.m_bBreakStep;
    platform::Point m_ptCursor;
    int& m_bInStep = g_CentralFlags.m_bInStep;  // the interpreter's request for another step is g_bStepAgain
    uint32_t& m_dwLastRedraw = g_CentralFlags.m_dwLastRedraw;
    int& m_nScreenPassState = VS_ScreenPassState();
    int& m_nScreenPassKind = g_CentralFlags.m_nScreenPassKind;
    int& m_bReadTextColour = g_CentralFlags.m_bReadTextColour;
    int& m_nRightClickValue = g_CentralFlags.m_nRightClickValue;
    int m_bIsNT = 1;
    int& m_bMsgBoxOpen = g_CentralFlags.m_bMsgBoxOpen;
    int& m_bMode01 = g_CentralFlags.m_bMode01;
    uint32_t m_dwLastPump = 0;
    // The 1280x720 backup surface every mode receives.
    CBuffer m_ModeBuffer;

private:
    ModeContext ModeContextFor();
    void GreyBackToTitle(bool grey);
    // After a mode: its hook removed, WM_CLOSE posted again when it was closed meanwhile.
    void EndMode(IProgMode& mode);
    // A screen's run: the mode flag set and item 112 grey, the central object's loans handed
    // over; after it, EndMode and the flag and item restored.
    void BeginScreen(IProgMode& mode);
    void EndScreen(IProgMode& mode);
    int IsKeyDown(uint32_t bit);
    void Dispatch(bool repeat);
    void OnCtrlSkip();
    void OnNavigateKey(uint32_t bit);
    void OnSaveLoadKey(uint32_t bit, bool save);
    void OnBacklogKey();
    void OnSkipKey();
    void OnPaint();
    void ShowVersionDialog();
    void OpenWebAddress();

    std::string m_szWebAddress;
    bool m_escGuard = false;
    bool m_globalsMade = false;   // Init made the game's globals and Exit has not released them
    bool m_bGameStarted = false;  // Init began the game's start-up and Exit has not released it
    bool m_closeGuard = false;
    bool m_menuGuard = false;
    bool m_bPumpTookMessage = false;  // the last pump turn dispatched a message
    bool m_bEnding = false;           // EndInOrder was asked
};

// The central object of the running program (g_App's), or null.
CIxaBase* Ixa();

// True when url is an http or https address with no character that a shell or an opener
// could take for something else.
bool IsOpenableWebAddress(std::string_view url);
