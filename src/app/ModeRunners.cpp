// The runners of the screen modes: each prepares the menu and the surfaces, runs its mode and
// cleans up after it.
#include "app/AppBase.h"
#include "app/IxaBase.h"
#include "graphics/BlendTables.h"
#include "graphics/VirtualScreen.h"
#include "platform/MenuBar.h"
#include "platform/Window.h"
#include "savedata/SystemData.h"
#include "story/present/window/MsgPlate.h"

using namespace platform;

namespace {
// What a runner answers when its screen cannot run (no composed screen yet).
constexpr int kCannotRun = -1;
}  // namespace

// The third value is the address of the flag and not a copy. m_bInStep is a reference into
// g_CentralFlags, so the mode works on the same word as the rest of the program.
ModeContext CIxaBase::ModeContextFor() { return {g_App.Screen(), MulTable().data(), &m_bInStep}; }

// True disables the item, false enables it. Without a window there is no menu and the call does
// nothing, so the runners need no check of their own.
void CIxaBase::GreyBackToTitle(bool grey) {
    if (!m_hWnd) return;
    m_hWnd->EnableMenuItem(IDM_BACK_TO_TITLE, !grey);
    m_hWnd->DrawMenuBar();
}

// Goes on only when Detach returns true; otherwise nothing is posted. The runners call it before
// they restore the flag and the menu, and the posted WM_CLOSE waits in the queue meanwhile.
void CIxaBase::EndMode(IProgMode& mode) {
    if (!mode.Detach()) return;
    // The close request is answered once, by the main window's own confirmation; the mode
    // may open again afterwards.
    mode.m_bCloseRequested = 0;
    if (m_hWnd) m_hWnd->PostMessage(WM_CLOSE, 0, 0);
}

void CIxaBase::BeginScreen(IProgMode& mode) {
    m_bModeRunning = 1;
    GreyBackToTitle(true);
    mode.SetContext(ModeContextFor());
}

// Counterpart of BeginScreen, to be called after Exec on each path that called BeginScreen, or the
// mode flag stays 1 and the item grey.
void CIxaBase::EndScreen(IProgMode& mode) {
    EndMode(mode);
    m_bModeRunning = 0;
    GreyBackToTitle(false);
}

void CIxaBase::RunBlandLogo() {
    MsgLoadStartupImages();
    m_bModeRunning = 1;
    GreyBackToTitle(true);
    // A close request that is already pending skips the logo, and so does a missing screen.
    // EndMode below is reached in either case.
    if (!m_BlandLogo.m_bCloseRequested && g_pvsScreen) {
        m_BlandLogo.SetContext(ModeContextFor());
        if (m_BlandLogo.Attach(SurfaceDescOf(*g_pvsScreen), m_hWnd, m_pKeyManager, m_hWnd ? &m_hWnd->Hooks() : nullptr))
            m_BlandLogo.Exec(SurfaceDescOf(m_ModeBuffer), m_pKeyManager, m_hWnd);
    }
    EndMode(m_BlandLogo);
    // Once the quit flag is set, the mode flag stays 1 and the item grey, so the menu does not
    // come alive again during the shutdown.
    if (!m_bQuit) {
        m_bModeRunning = 0;
        GreyBackToTitle(false);
    }
}

// A message box can open over a running screen, so the mode flag is saved and put back instead of
// being cleared. There is one saved value: a second call with 0 before the restore would save the
// 1 set here and lose the real one.
void CIxaBase::SetMenuForMsgMode(int restore) {
    if (!restore) {
        m_bModeRunningSaved = m_bModeRunning;
        m_bModeRunning = 1;
        if (m_hWnd) {
            m_hWnd->EnableMenuItem(IDM_BACK_TO_TITLE, false);
            m_hWnd->EnableMenuItem(IDM_EXIT, false);
            m_hWnd->DrawMenuBar();
        }
        return;
    }
    m_bModeRunning = m_bModeRunningSaved;
    // Over a running screen the saved flag is 1 and the item stays grey; over the story it is 0
    // and the item comes back. A backlog lock of 1 overrides that: with a saved 0, the item is
    // enabled here and greyed again by the next line.
    GreyBackToTitle(m_bModeRunning != 0);
    if (m_bBacklogMenuLock == 1) GreyBackToTitle(true);
    if (m_hWnd) {
        m_hWnd->EnableMenuItem(IDM_EXIT, true);
        m_hWnd->DrawMenuBar();
    }
}

int CIxaBase::RunMsgMode(int kind) {
    // A box that is already open answers 2 without touching the menu, which also protects the
    // single saved mode flag. Both early returns come before m_bMsgBoxOpen is set, so neither can
    // leave it at 1.
    if (m_bMsgBoxOpen) return 2;
    if (!g_pvsScreen) return kCannotRun;
    m_bMsgBoxOpen = 1;
    SetMenuForMsgMode(0);
    m_MsgMode.SetContext(ModeContextFor());
    const int result = m_MsgMode.Exec(SurfaceDescOf(*g_pvsScreen), m_hWnd, m_pKeyManager, &m_MovieMode, kind,
                                      m_hWnd ? &m_hWnd->Hooks() : nullptr);
    EndMode(m_MsgMode);
    SetMenuForMsgMode(1);
    m_bMsgBoxOpen = 0;
    return result;
}

int CIxaBase::RunSaveLoad(int kind) {
    if (!g_pvsScreen) return 0;
    m_bModeRunning = 1;
    GreyBackToTitle(true);
    m_SaveMode.SetContext(ModeContextFor());
    SurfaceDesc prev;
    // Only loading hands over the previous screen; for saving, or when there is none, Exec gets a
    // null pointer.
    if (kind == CSaveMode::kLoad && g_pvsPrev) prev = SurfaceDescOf(*g_pvsPrev);
    const int result = m_SaveMode.Exec(SurfaceDescOf(*g_pvsScreen), SurfaceDescOf(m_ModeBuffer),
                                       kind == CSaveMode::kLoad && g_pvsPrev ? &prev : nullptr, m_hWnd, m_pKeyManager,
                                       m_hWnd ? &m_hWnd->Hooks() : nullptr, kind);
    EndMode(m_SaveMode);
    if (!m_bQuit) {
        m_bModeRunning = 0;
        GreyBackToTitle(false);
    }
    // The screen ran, whether it was left with a completed action or cancelled (0); -1 (it
    // could not start, or the window was closed meanwhile) does not count as run.
    return result < 0 ? 0 : 1;
}

// The enable flags are tested here and in RunLoadMode, not in RunSaveLoad, so a direct call of
// RunSaveLoad opens the screen even while saving or loading is disabled.
int CIxaBase::RunSaveMode() { return m_bSaveEnabled ? RunSaveLoad(CSaveMode::kSave) : 0; }
int CIxaBase::RunLoadMode() { return m_bLoadEnabled ? RunSaveLoad(CSaveMode::kLoad) : 0; }
// The gallery, the replay and the music room open on the story's picture without its message
// windows, the previous screen.
int CIxaBase::RunCGMode() {
    if (!g_pvsScreen) return kCannotRun;
    m_CGMode.m_dwFrameInterval = 33;
    BeginScreen(m_CGMode);
    // Exec takes the address of this local, so it has to live until Exec returns. Without a
    // previous screen Exec gets null, not the address of the empty description.
    const SurfaceDesc prev = g_pvsPrev ? SurfaceDescOf(*g_pvsPrev) : SurfaceDesc{};
    m_CGMode.Exec(SurfaceDescOf(*g_pvsScreen), SurfaceDescOf(m_ModeBuffer), g_pvsPrev ? &prev : nullptr, m_hWnd,
                  m_pKeyManager, m_hWnd ? &m_hWnd->Hooks() : nullptr);
    EndScreen(m_CGMode);
    return 0;
}
int CIxaBase::RunBGMMode() {
    if (!g_pvsScreen) return kCannotRun;
    BeginScreen(m_BGMMode);
    const SurfaceDesc prev = g_pvsPrev ? SurfaceDescOf(*g_pvsPrev) : SurfaceDesc{};
    const int result = m_BGMMode.Exec(m_hWnd, SurfaceDescOf(*g_pvsScreen), SurfaceDescOf(m_ModeBuffer),
                                      g_pvsPrev ? &prev : nullptr, m_pKeyManager, m_hWnd ? &m_hWnd->Hooks() : nullptr);
    EndScreen(m_BGMMode);
    // A positive result becomes 1, zero and negative ones become 0: 3 gives 1, -1 gives 0. A -1
    // from this runner therefore means only that there was no screen.
    return result > 0 ? 1 : 0;
}
int CIxaBase::RunHMode() {
    if (!g_pvsScreen) return kCannotRun;
    BeginScreen(m_HMode);
    const SurfaceDesc prev = g_pvsPrev ? SurfaceDescOf(*g_pvsPrev) : SurfaceDesc{};
    // The choice reaches the script through reg.
    m_HMode.Exec(SurfaceDescOf(*g_pvsScreen), SurfaceDescOf(m_ModeBuffer), g_pvsPrev ? &prev : nullptr, m_hWnd,
                 m_pKeyManager, m_hWnd ? &m_hWnd->Hooks() : nullptr);
    EndScreen(m_HMode);
    return 0;
}
int CIxaBase::RunEndMode() {
    if (!g_pvsScreen) return kCannotRun;
    BeginScreen(m_EndMode);
    const int result = m_EndMode.Exec(SurfaceDescOf(*g_pvsScreen), SurfaceDescOf(m_ModeBuffer), m_pKeyManager, m_hWnd,
                                      m_hWnd ? &m_hWnd->Hooks() : nullptr);
    EndScreen(m_EndMode);
    return result > 0 ? 1 : 0;
}
int CIxaBase::RunConfigMode() {
    if (!g_pvsScreen) return kCannotRun;
    // What the settings were, so that a change is on the disk once the screen has closed.
    const std::vector<std::byte> settingsBefore = BuildSystemData();
    BeginScreen(m_ConfigMode);
    // Exec takes these two views directly and not by pointer, so a missing screen is passed as an
    // empty description.
    auto view = [](VirtualScreen* vs) { return vs ? SurfaceDescOf(*vs) : SurfaceDesc{}; };
    const int result = m_ConfigMode.Exec(SurfaceDescOf(*g_pvsScreen), SurfaceDescOf(m_ModeBuffer), view(g_pvsPrev),
                                         view(g_pvsNext), m_hWnd, m_pKeyManager, m_hWnd ? &m_hWnd->Hooks() : nullptr);
    EndScreen(m_ConfigMode);
    // Compares with the copy taken before the screen opened, so that copy must stay ahead of Exec.
    SaveSystemDataIfChanged(settingsBefore);
    return result > 0 ? 1 : 0;
}
// Sets the flag and the menu itself instead of using BeginScreen and EndScreen, because EndScreen
// clears them even after a quit.
int CIxaBase::RunStigmaMode(int kind) {
    if (!g_pvsScreen) return kCannotRun;
    m_bModeRunning = 1;
    GreyBackToTitle(true);
    m_StigmaMode.SetContext(ModeContextFor());
    const SurfaceDesc prev = g_pvsPrev ? SurfaceDescOf(*g_pvsPrev) : SurfaceDesc{};
    const int result = m_StigmaMode.Exec(SurfaceDescOf(*g_pvsScreen), SurfaceDescOf(m_ModeBuffer),
                                         g_pvsPrev ? &prev : nullptr, m_hWnd, m_pKeyManager, kind,
                                         m_hWnd ? &m_hWnd->Hooks() : nullptr);
    EndMode(m_StigmaMode);
    if (!m_bQuit) {
        m_bModeRunning = 0;
        GreyBackToTitle(false);
    }
    return result > 0 ? 1 : 0;
}
int CIxaBase::RunMovieMode(std::string_view path, int x, int y) {
    if (!g_pvsScreen) return kCannotRun;
    m_bModeRunning = 1;
    GreyBackToTitle(true);
    m_MovieMode.SetContext(ModeContextFor());
    const int result = m_MovieMode.Exec(SurfaceDescOf(*g_pvsScreen), SurfaceDescOf(m_ModeBuffer), m_pKeyManager, path, x,
                                        y, m_hWnd, m_hWnd ? &m_hWnd->Hooks() : nullptr);
    EndMode(m_MovieMode);
    if (!m_bQuit) {
        m_bModeRunning = 0;
        GreyBackToTitle(false);
    }
    // Unlike the other runners, zero and negative results pass through unchanged: 3 gives 1, 0
    // stays 0, -1 stays -1.
    return result > 0 ? 1 : result;
}

// The runners' results are dropped here, arg reaches only action 10, and an unknown action does
// nothing.
void CIxaBase::RunFloat(int action, int arg) {
    // Quick save and quick load need no screen of their own.
    switch (action) {
        case 1: RunSaveMode(); break;
        case 2: RunLoadMode(); break;
        case 3: RunCGMode(); break;
        case 4: RunHMode(); break;
        case 5: RunBGMMode(); break;
        case 6: RunEndMode(); break;
        case 7: QuickSave(); break;
        case 8: QuickLoad(); break;
        case 9: RunConfigMode(); break;
        case 10: RunStigmaMode(arg); break;
        default: break;
    }
}
