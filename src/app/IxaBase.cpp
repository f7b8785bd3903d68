#include "app/IxaBase.h"

#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <cerrno>
#include <thread>

#include "app/AppBase.h"
#include "central/AppSeams.h"
#include "app/GameInit.h"
#include "app/SaveFolderChoice.h"
#include "app/UserFolders.h"
#include "platform/FileSystem.h"
#include "savedata/SaveFolder.h"
#include "app/SoundEventsToWindow.h"
#include "sound/SoundManager.h"
#include "story/present/text/Typewriter.h"
#include "story/present/window/MsgPlate.h"
#include "platform/Clock.h"
#include "platform/Input.h"
#include "platform/KeyManager.h"
#include "platform/MessageBox.h"
#include "platform/MessagePump.h"
#include "platform/ScreenPresenter.h"
#include "platform/Services.h"
#include "platform/TextCodec.h"
#include "platform/Window.h"
#include "savedata/Settings.h"
#include "story/script/Interpreter.h"
#include "story/script/ScriptModes.h"
#include "story/savegame/SaveSlot.h"
#include "story/script/ScriptTick.h"
#include "story/script/StorySeams.h"
#include "story/script/SystemCommands.h"
#include "story/script/WaitState.h"

using namespace platform;

extern char** environ;

namespace {
// The number RunningEffect gives for message typing. It can still stand in the slot after the
// typing has ended, so FrameTick checks the wait state along with it.
constexpr int kTypewriterEffect = 75;
constexpr uint32_t kDisplayUpdateMs = 33;

// PND_BUTTON does not count here: in that state the save, load, backlog and skip keys do nothing,
// although IdleWait may still rest.
bool InClickWait() {
    return g_WaitState == PND_PPROMPT || g_WaitState == PND_FPROMPT || g_WaitState == PND_SLCT;
}

// Waiting for the player with nothing timed going on: no effect but the ended typing in the
// slot, no auto mode, no skipping, no voice (its lips move with it). Then only the display
// update (the click icon) keeps time, and everything else comes as a message.
bool WaitingForThePlayer() {
    if (!InClickWait() && g_WaitState != PND_BUTTON) return false;
    const int effect = SeamEffects().RunningEffect();
    if (effect != 0 && effect != kTypewriterEffect) return false;
    if (IsSkipping() || SeamAutoSettings().autoMode == 1 || SeamSound().VoiceLoaded()) return false;
    return true;
}
}  // namespace

CIxaBase* Ixa() { return g_App.Ixa(); }

// The shared blend tables are built on their first use (most of the 16 MB table is never read
// by the story screen), not here.
CIxaBase::CIxaBase() = default;

// The presenter holds a callback that captures this object, so it has to be cleared before the
// object is gone.
CIxaBase::~CIxaBase() {
    if (ScreenPresenter* screen = g_App.Screen()) screen->SetSwapEditWindow(nullptr);
    RemoveModeRunners(this);
}

void CIxaBase::UpdateRect(int dstX, int dstY, int w, int h, int srcX, int srcY) {
    g_App.UpdateRect(dstX, dstY, w, h, srcX, srcY);
}
void CIxaBase::PresentScaled() { g_App.PresentScaled(); }
Point CIxaBase::ClientToVirtual(Point client) const { return g_App.ClientToVirtual(client); }
CWindow* CIxaBase::Window() const { return g_App.Window(); }
ScreenPresenter* CIxaBase::Screen() const { return g_App.Screen(); }
void CIxaBase::ReturnToTitle() { ReturnToTitleScript(*this); }

int CIxaBase::Init(CWindow* window, CKeyManager* keys) {
    m_hWnd = window;
    m_pKeyManager = keys;
    m_Setup.CheckOs();
    m_Setup.LoadSetup("ixa");
    m_bIsNT = m_Setup.m_bIsNT;
    m_Setup.FormCvPath();
    // A game folder where the player cannot write keeps its saves in a folder of the player's.
    ChooseSaveFolder(FileSystem(), XdgUserFolder("XDG_DATA_HOME", ".local/share"));
    EnsureSaveFolder();
    m_SaveMode.CreateEditWindows(window);
    if (ScreenPresenter* screen = g_App.Screen())
        screen->SetSwapEditWindow([this](bool first) { m_SaveMode.SwapEditWindow(first); });
    m_ModeBuffer.Create(CBuffer::kKindScreen, 1280, 720, &g_App.m_bUseMMX);
    m_Particle.Init(&g_bEffectsOff);
    m_FrameOverlay.Init(&g_bEffectsOff);
    m_bGameStarted = true;
    if (!InitGame(window)) return 0;
    if (!InitGlobals(*this)) return 0;
    m_globalsMade = true;
    m_MovieMode.PrepareThread(window, g_App.DirectDrawMgr());
    if (m_pKeyManager) m_pKeyManager->Mouse().SetGlideSwitch(g_bCursorGlide != 0);
    m_bMode01 = g_nMode01 == 1;
    UpdateMode01(*this);
    m_bQuit = 0;
    m_dwLastPump = Clock().NowMs();
    m_dwLastRedraw = m_dwLastPump;
    return 1;
}

// If the window is destroyed during the logo, the first PumpMessage already returns 0: the loop
// body is skipped and Exit follows directly.
void CIxaBase::Run() {
    RunBlandLogo();
    while (PumpMessage()) {
        ProcessInput();
        FrameTick();
        IdleWait();
    }
    Exit();
}

void CIxaBase::IdleWait() {
    // The pump's own pacing turns about a thousand times a second, which every clock-based time
    // of the story relies on; while the story only waits for the player the loop rests longer,
    // but never past the next display update. A turn that took a message is followed at once
    // (a moving pointer sends many), and so is a gliding cursor.
    if (m_bPumpTookMessage || (m_pKeyManager && m_pKeyManager->Mouse().IsGliding())) return;
    const uint32_t now = Clock().NowMs();
    const uint32_t sinceRedraw = ElapsedMs(now, m_dwLastRedraw);
    // A display update that is already due gets no rest before it.
    if (sinceRedraw >= kDisplayUpdateMs) return;
    // With 20 ms gone since the last update, 13 ms remain, and the rest is that or kIdleRestMs,
    // whichever is shorter.
    uint32_t rest = std::min(kDisplayUpdateMs - sinceRedraw, kIdleRestMs);
    if (!WaitingForThePlayer()) {
        // A message typed at its speed: the steps before its next cell type nothing. The rest
        // ends a millisecond early, since the next turn's pump paces one more.
        const uint32_t untilCell = TypewriterPaceMs(now);
        // Below 2 ms nothing is left to rest once the pump's millisecond is taken off; with 12 ms
        // to the next cell the rest is at most 11. A loaded voice or a fading sound also keeps the
        // loop at its full pace.
        if (untilCell < 2 || SeamSound().VoiceLoaded() || g_SoundManager.Fading()) return;
        rest = std::min(rest, untilCell - 1);
    }
    Clock().SleepMs(rest);
}

// The quit flag is read after the pump, so a WM_DESTROY handled in this very turn ends the
// caller's loop.
int CIxaBase::PumpMessage() {
    if (m_hWnd) {
        m_bPumpTookMessage = PumpOneMessage(*m_hWnd, GetServices().input, m_dwLastPump);
    }
    return m_bQuit ? 0 : 1;
}

void CIxaBase::Exit() {
    // A start-up that stopped half-way saves nothing (nothing was played) but releases what it
    // had made: the data it loaded, the archives, the tables.
    if (m_globalsMade) ReleaseGlobals();
    else if (m_bGameStarted) FreeGlobals();
    m_globalsMade = false;
    m_bGameStarted = false;
}

void CIxaBase::EndInOrder() {
    if (m_bEnding) return;
    m_bEnding = true;
    if (m_hWnd) m_hWnd->PostMessage(WM_ENDSESSION, 1, 0);
}

// Each test also refreshes m_ptCursor. Without a key manager a key counts as up, which lets
// WaitKeyRelease end at once.
int CIxaBase::IsKeyDown(uint32_t bit) {
    if (!m_pKeyManager) return 0;
    Point p;
    int down = m_pKeyManager->IsKeyDown(bit, &p);
    m_ptCursor = m_pKeyManager->CursorPoint();
    return down;
}

// Keeps messages and frames going while the key is held, so the picture does not freeze. It also
// ends on the quit flag with the key still down, and the result is 1 in both cases, so callers
// cannot tell them apart.
int CIxaBase::WaitKeyRelease(uint32_t bit, int repeat) {
    while (IsKeyDown(bit)) {
        if (!PumpMessage()) break;
        if (repeat == 1) ProcessInputRepeat();
        FrameTick();
    }
    return 1;
}

// Skipping lasts as long as Ctrl is held. The wait dispatches other keys in repeat mode, which
// leaves Ctrl out and so cannot enter this method again. Only SKIP_CTRL is set back afterwards: a
// state that changed meanwhile, such as SKIP_FORBIDDEN, stays.
void CIxaBase::OnCtrlSkip() {
    SeamStoryScreen().OnNavigate(KEY_CTRL);
    WaitKeyRelease(KEY_CTRL, 1);
    if (g_nSkipState == SKIP_CTRL) g_nSkipState = SKIP_NORMAL;
}

// Acting after the release makes one press one step, however long the key is held.
void CIxaBase::OnNavigateKey(uint32_t bit) {
    WaitKeyRelease(bit, 0);
    SeamStoryScreen().OnNavigate(bit);
}

// Works only at a prompt or a choice with a window shown. The release is awaited first, so the
// screen that opens does not find the key still held.
void CIxaBase::OnSaveLoadKey(uint32_t bit, bool save) {
    if (!InClickWait() || !SeamStoryScreen().AnyWindowShown()) return;
    WaitKeyRelease(bit, 0);
    int result = save ? SeamModes().RunSaveMode() : SeamModes().RunLoadMode();
    // The wait state is read again here because a load may have changed it. At a choice the cursor
    // goes back to the first entry after the load screen, whatever its result, but after the save
    // screen only when the result is not 0.
    if (g_WaitState == PND_SLCT && (!save || result != 0)) SeamStoryScreen().PlaceCursorOnFirstChoice();
}

// The posted wParam 0x10000 has 1 in its high word, a small positive wheel delta, and 0 in its low
// word, meaning no key or button is held.
void CIxaBase::OnBacklogKey() {
    if (!InClickWait()) return;
    WaitKeyRelease(KEY_C, 0);
    // The backlog opens through the wheel handling.
    if (m_hWnd) m_hWnd->PostMessage(WM_MOUSEWHEEL, 0x10000, 0);
}

void CIxaBase::OnSkipKey() {
    if (!InClickWait()) return;
    WaitKeyRelease(KEY_V, 0);
    // Tested after the wait, since the frames run during it can change the skip state.
    if (g_nSkipState != SKIP_FORBIDDEN) SeamStoryScreen().ToggleSkip();
}

// The order of the tests is the priority: one key is handled per call, and a handler that waits
// for the release returns here only afterwards.
void CIxaBase::Dispatch(bool repeat) {
    IStoryScreenHandlers& story = SeamStoryScreen();
    if (IsKeyDown(KEY_DECIDE)) {
        // In these two text modes a held decide key ends the dispatch with no click, and the keys
        // below are not looked at either.
        if (g_nTextMode == 0 || g_nTextMode == 3) return;
        story.OnLButtonDown();
        WaitKeyRelease(KEY_DECIDE, 0);
        story.OnLButtonClick(1);
        return;
    }
    if (IsKeyDown(KEY_CANCEL)) {
        WaitKeyRelease(KEY_CANCEL, 0);
        story.OnRButtonClick();
        return;
    }
    if (IsKeyDown(KEY_UP)) return OnNavigateKey(KEY_UP);
    if (IsKeyDown(KEY_DOWN)) return OnNavigateKey(KEY_DOWN);
    // Left, Right and, outside repeat mode, Shift have no action here, but holding one blocks the
    // keys tested after it.
    if (IsKeyDown(KEY_LEFT) || IsKeyDown(KEY_RIGHT)) return;
    if (!repeat) {
        if (IsKeyDown(KEY_SHIFT)) return;
        if (IsKeyDown(KEY_CTRL)) return OnCtrlSkip();
    }
    for (uint32_t bit : {KEY_PAGEUP, KEY_PAGEDOWN, KEY_HOME, KEY_END})
        if (IsKeyDown(bit)) return OnNavigateKey(bit);
    if (IsKeyDown(KEY_Z)) return OnSaveLoadKey(KEY_Z, true);
    if (IsKeyDown(KEY_X)) return OnSaveLoadKey(KEY_X, false);
    if (IsKeyDown(KEY_C)) return OnBacklogKey();
    if (IsKeyDown(KEY_V)) return OnSkipKey();
}

void CIxaBase::ProcessInput() { Dispatch(false); }
void CIxaBase::ProcessInputRepeat() { Dispatch(true); }

void CIxaBase::FrameTick() {
    if (m_bEnding) return;
    m_bInStep = 1;
    if (m_pKeyManager) {
        m_pKeyManager->IsKeyDown(0);
        m_ptCursor = m_pKeyManager->CursorPoint();
        if (WPARAM wheel = m_pKeyManager->WheelValue()) {
            m_pKeyManager->ClearWheel();
            SeamStoryScreen().OnWheel(wheel);
        }
    }
    SeamStoryScreen().OnMouseMove();
    m_bInStep = 0;

    if (g_bFrameDue != 1) {
        g_bFrameDue = 1;
        return;
    }
    g_bFrameDue = 0;
    // The interpreter asks for another step through g_bStepAgain.
    do {
        g_bStepAgain = 0;
        m_bInStep = 1;
        if (g_pfnFrameTick) g_pfnFrameTick();
        m_bInStep = 0;
        if (m_bBreakStep == 1 || g_App.m_nState == APP_CLOSING || g_App.m_nState == APP_DESTROYED) {
            m_bBreakStep = 0;
            g_bStepAgain = 0;
        }
    } while (g_bStepAgain == 1);

    uint32_t now = Clock().NowMs();
    if (ElapsedMs(now, m_dwLastRedraw) >= kDisplayUpdateMs) {
        m_dwLastRedraw = Clock().NowMs();
        SeamStoryScreen().UpdateDisplay();
    }
    if (SeamEffects().RunningEffect() == kTypewriterEffect && g_WaitState != PND_PPROMPT &&
        g_WaitState != PND_FPROMPT && g_WaitState != PND_BACKLOG) {
        g_bFrameDue = 1;
        SeamWindows().TypeStep();
    }
    g_App.PresentScaled();
}

int CIxaBase::WinHookProc(CWindow* window, uint32_t msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
        case WM_DESTROY:
            m_bQuit = 1;
            return 0;
        case WM_PAINT:
            // While a mode runs, the story picture must not be drawn over its screen.
            if (!m_bModeRunning) OnPaint();
            return 0;
        case WM_CLOSE:
            return ConfirmClose(window);
        case WM_ENDSESSION:
            // The session ends (a termination signal): no question, the game ends in order.
            if (wParam) {
                g_App.m_nState = APP_CLOSING;
                window->Destroy();
            }
            return 0;
        case WM_ACTIVATE: {
            unsigned low = static_cast<unsigned>(wParam & 0xFFFF);
            if (low == WA_ACTIVE || low == WA_CLICKACTIVE) {
                // The click that activated the window is swallowed.
                while (PumpMessage() && (IsKeyDown(KEY_DECIDE) || IsKeyDown(KEY_CANCEL))) {
                }
            }
            return 0;
        }
        case WM_KEYUP:
            // A key release that arrives during the screen change is ignored instead of starting a
            // second change.
            if (!m_escGuard) {
                m_escGuard = true;
                if (wParam == VK_ESCAPE && g_App.Screen()) g_App.Screen()->SetScreenMode(0);
                m_escGuard = false;
            }
            return 0;
        case WM_COMMAND:
            // A menu command that arrives while another is being handled, for example with its
            // question still open, is dropped.
            if (!m_menuGuard) {
                m_menuGuard = true;
                OnMenuCommand(window, static_cast<int>(wParam & 0xFFFF));
                m_menuGuard = false;
            }
            return 0;
        case WM_SYSCOMMAND:
            return OnSysCommand(window, wParam);
        case WM_USER + 1:
            // An end message of a play that was stopped or restarted since is stale.
            if (g_SoundManager.IsCurrentEnd(static_cast<int>(wParam), static_cast<uint32_t>(lParam)))
                SeamStoryScreen().OnSoundEnded(static_cast<int>(wParam));
            return 0;
        case CSoundEventsToWindow::kSoundErrorMessage:
            SoundEventsToWindow().ShowPendingErrors();
            return 0;
        default:
            return 0;
    }
}

// Returns 0 when the window was destroyed and 1 when it stays. A second WM_CLOSE while the
// question is open gets 1 and asks nothing.
int CIxaBase::ConfirmClose(CWindow* window) {
    if (m_closeGuard) return 1;
    m_closeGuard = true;
    int answer = RunMsgMode(1);
    // -1 means that the game's own box had no screen to appear on, so the platform's box asks
    // instead. Both give 1 for OK; the 2 for a box already open counts as a refusal.
    if (answer == -1)
        answer = MessageBox().Show(Utf8ToCp932("確認"), Utf8ToCp932("終了してもよろしいですか？"), MB_OKCANCEL);
    int result = 1;
    if (answer == 1) {
        // Set before Destroy, so that a frame step under way stops repeating once control is back
        // in FrameTick.
        g_App.m_nState = APP_CLOSING;
        window->Destroy();
        result = 0;
    }
    m_closeGuard = false;
    return result;
}

void CIxaBase::OnMenuCommand(CWindow* window, int id) {
    switch (id) {
        case 111:
            ShowVersionDialog();
            break;
        case 112:
            BackToTitle(window);
            break;
        case 113:
            // Posted rather than called, so the question comes after this command has ended and
            // m_menuGuard is free again.
            window->PostMessage(WM_CLOSE, 0, 0);
            break;
        case 33001:
            OpenWebAddress();
            break;
        default:
            break;
    }
}

// Turns a maximize into the scaled full screen, mode 1. Returns 1 when the command was taken, also
// when mode 1 is already on, and 0 for other commands or while the configuration screen runs.
int CIxaBase::OnSysCommand(CWindow* window, WPARAM wParam) {
    unsigned cmd = static_cast<unsigned>(wParam & 0xFFFF);
    if (cmd != SC_MAXIMIZE && cmd != SC_MAXIMIZE_CAPTION) return 0;
    if (ConfigModeRunning()) return 0;
    ScreenPresenter* screen = g_App.Screen();
    if (g_nScreenMode != 1 && screen) {
        // Mode 2 is left through mode 0, with 100 ms to settle, before the window style changes.
        if (g_nScreenMode == 2) {
            screen->SetScreenMode(0);
            Clock().SleepMs(100);
        }
        g_nScreenMode = 1;
        screen->CacheDesktopMode();
        screen->ChangeWindowStyle(kWindowedStyleBits, WS_POPUP);
        if (window->IsMinimized()) window->Show(ShowCmd::ShowMaximized);
        window->SetMenu(false);
        screen->EnterScaledFullScreen();
        window->DrawMenuBar();
    }
    return 1;
}

void CIxaBase::OnPaint() {
    g_App.UpdateRect(0, 0, 1280, 720, 0, 0);
    g_App.FillBorders();
    g_App.PresentScaled();
}

void CIxaBase::ShowVersionDialog() {
    // The version information: the game's title as the script last gave it, and "Ver.1.00".
    g_App.m_bVersionDialog = 1;
    std::string text = std::string(g_szTitle) + "\n" + "Ver.1.00";
    MessageBox().Show(Utf8ToCp932("バージョン情報"), text, MB_OK);
    g_App.m_bVersionDialog = 0;
}

bool IsOpenableWebAddress(std::string_view url) {
    std::string_view rest;
    if (url.substr(0, 7) == "http://") rest = url.substr(7);
    else if (url.substr(0, 8) == "https://") rest = url.substr(8);
    else return false;
    if (rest.empty()) return false;
    for (unsigned char c : url)
        if (c <= 0x20 || c >= 0x7F || c == '"' || c == '\'' || c == '\\' || c == '`' || c == '<' || c == '>')
            return false;
    return true;
}

void CIxaBase::OpenWebAddress() { OpenAddress(m_szWebAddress); }

bool CIxaBase::OpenAddress(std::string_view address) {
    if (!IsOpenableWebAddress(address)) return false;
    // The desktop's opener, started directly: no shell sees the address.
    pid_t pid = 0;
    std::string url(address);
    char opener[] = "xdg-open";
    char* argv[] = {opener, url.data(), nullptr};
    if (posix_spawnp(&pid, "xdg-open", nullptr, nullptr, argv, environ) != 0) return false;
    // The opener hands the address on and ends; it is reaped as soon as it does, not left
    // behind until the program ends.
    std::thread([pid] {
        int status = 0;
        while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
    }).detach();
    return true;
}

void CIxaBase::BackToTitle(CWindow* window) {
    int answer = RunMsgMode(2);
    if (answer == -1)
        answer = MessageBox().Show(Utf8ToCp932("確認"), Utf8ToCp932("タイトルに戻ります。よろしいですか？"),
                                   MB_OKCANCEL);
    if (answer != 1) return;
    (void)window;
    // The menu command may have been pumped from inside a frame step; this stops that step from
    // repeating with the old script position.
    m_bBreakStep = 1;
    m_bWindowsHidden = 0;
    g_nSkipState = SKIP_NORMAL;
    SeamStoryScreen().ResetForTitle();
    m_nScreenPassState = 0;
    m_bReadTextColour = 1;
    m_nRightClickValue = -1;
    m_Particle.m_nState = 0;
    m_Particle.m_nKind = 3;
    m_FrameOverlay.m_nState = 0;
    // Comes last, once the skip state, the windows and the weather layers are back at rest, so the
    // title script starts from a clean screen state.
    ReturnToTitleScript(*this);
}

// Does nothing without a composed screen, as the thumbnail is taken from it. The context is handed
// over again each time because no mode screen has done it on this path.
void CIxaBase::QuickSave() {
    if (!m_bSaveEnabled || !g_pvsScreen) return;
    m_SaveMode.SetContext(ModeContextFor());
    m_SaveMode.QuickSave(m_hWnd);
}

int CIxaBase::QuickLoad() {
    if (!m_bLoadEnabled) return 0;
    m_SaveMode.SetContext(ModeContextFor());
    const int result = LoadSlot(kQuickSaveSlot, 1);
    // The value the save screen leaves after loading the quick save.
    if (result == 1) m_SaveMode.m_nResult = 101;
    return result;
}
