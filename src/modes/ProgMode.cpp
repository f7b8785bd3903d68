/*
 * Drives a screen mode as a modal loop and supplies the picture, fade, font and sound helpers that
 * modes draw on. A runner lends its context, Attach stores the window and adds the hook, Run calls
 * Init and then loops over pump, Frame, one key handler and present, and Detach removes the hook.
 * A message dispatched by a pump can come back through WinHookProc, which clears m_bRunning; the
 * pump returns that flag, so waits and fades nested in a handler unwind when the window closes. A
 * result of -1 also mutes Present, so a mode's Init has to set another result before its picture
 * can show.
 */
#include "modes/ProgMode.h"

#include <algorithm>
#include <cstring>

#include "graphics/AbmDecode.h"
#include "graphics/AbmFormat.h"
#include "graphics/BlendTables.h"
#include "graphics/BmpDecode.h"
#include "graphics/CAntiFont.h"
#include "graphics/VirtualScreen.h"
#include "graphics/engine/LoadGraphic.h"
#include "platform/Clock.h"
#include "platform/Input.h"
#include "platform/KeyManager.h"
#include "platform/MessageBox.h"
#include "platform/MessagePump.h"
#include "platform/ScreenPresenter.h"
#include "platform/Services.h"
#include "platform/TextCodec.h"
#include "platform/WinHookList.h"
#include "platform/Window.h"
#include "savedata/Settings.h"
#include "sound/SoundGlobals.h"
#include "sound/SoundManager.h"
#include "sound/SoundOpener.h"
#include "story/present/input/Hover.h"

using namespace platform;

// The height keeps the sign of the header; AttachView takes its magnitude, so -720 becomes a view
// of 720 rows.
SurfaceDesc SurfaceDescOf(VirtualScreen& screen) {
    return {nullptr, screen.pixels, screen.header.biWidth, screen.header.biHeight, screen.header.biBitCount};
}

SurfaceDesc SurfaceDescOf(CBuffer& buffer) {
    return {nullptr, buffer.Pixels(), buffer.Header().biWidth, buffer.Header().biHeight, buffer.BitsPerPixel()};
}

bool AttachView(CBuffer& view, const SurfaceDesc& s) {
    // Released before the checks, so a refused surface leaves an empty view and not the pixels of
    // an earlier one.
    view.Release();
    if (!s.pixels || s.bitCount != 32 || s.width <= 0 || s.height == 0) return false;
    view.Attach(s.width, s.height < 0 ? -s.height : s.height, 32, s.pixels);
    return true;
}

// Where rectangles touch or overlap, the lower index wins. Both edges count, so a button at x 83
// with width 176 answers from 83 to 259.
int HitTestButtons(std::span<const ButtonDef> table, Point p, size_t first) {
    for (size_t i = first; i < table.size(); ++i) {
        const ButtonDef& b = table[i];
        if (b.x <= p.x && p.x <= b.x + b.w && b.y <= p.y && p.y <= b.y + b.h) return static_cast<int>(i);
    }
    return kNoButton;
}

Point ButtonCentre(const ButtonDef& b) { return {b.x + b.w / 2, b.y + b.h / 2}; }

// ---- IProgMode

int IProgMode::WinHookProc(CWindow*, uint32_t msg, WPARAM, LPARAM) {
    switch (msg) {
        case WM_PAINT:
            PresentAll();
            if (m_context.display) m_context.display->FillBorders();
            break;
        case WM_CLOSE:
            // Clearing m_bRunning ends the current run, while m_bCloseRequested outlasts it:
            // Detach reports it to the runner and a later Attach refuses to start.
            m_nResult = -1;
            m_bRunning = 0;
            m_bCloseRequested = 1;
            break;
        case WM_DESTROY:
            // The window is gone (the game ends without a question): so is the screen.
            m_nResult = -1;
            m_bRunning = 0;
            break;
        default:
            break;
    }
    return 0;
}

// MainLoop is entered even when Init gives up. With m_bRunning still 0 the first pump returns 0,
// so no Frame or key handler runs; an Init that wants the loop must set the flag to 1.
int IProgMode::Run() {
    m_ptMouse = {0, 0};
    Init();
    MainLoop();
    return m_nResult;
}

void IProgMode::Present(int x, int y, int w, int h, int srcX, int srcY) {
    if (m_nResult == -1) return;
    m_cs.Lock();
    if (ScreenPresenter* d = m_context.display) {
        if (w > 0 && h > 0) d->UpdateRect(x, y, w, h, srcX, srcY);
        d->PresentScaled();
    }
    m_cs.Unlock();
}

int IProgMode::Pump() { return PumpAndRest(0); }

int IProgMode::PumpUntil(uint32_t due) {
    // A due time already passed (wrapping difference of more than half the range) rests not at all.
    const uint32_t left = ElapsedMs(due, Clock().NowMs());
    return PumpAndRest(left < 0x80000000u ? left : 0);
}

// MainLoop advances sound fades once a turn through FadeTick, so a longer rest would make their
// steps coarser.
bool IProgMode::SomethingTimedRuns() {
    return g_SoundManager.Fading() || (m_pKeyManager && m_pKeyManager->Mouse().IsGliding());
}

int IProgMode::PumpAndRest(uint32_t restMs) {
    bool took = false;
    if (m_hWnd) {
        Msg m;
        took = m_hWnd->PeekMessage(m);
        if (took) m_hWnd->DispatchMessage(m);
    }
    // In the full-screen modes the menu bar follows the cursor while a screen runs, as on the
    // story screen.
    int cx = 0, cy = 0;
    PollCursorAutoHideMenu(m_hWnd, cx, cy);
    // Asked once the message is taken: the window events just read count at once.
    IInput* in = GetServices().input;
    const bool active = in && in->HasActiveWindow();
    IClock& clock = Clock();
    const uint32_t now = clock.NowMs();
    uint32_t sleep = PumpSleepMs(active, now, m_dwLastPump);
    // A quiet turn of a quick loop rests longer; a message may have more behind it.
    if (sleep == 1 && !took && restMs > 1 && !SomethingTimedRuns()) sleep = std::min(restMs, kIdleRestMs);
    clock.SleepMs(sleep);
    // Read again after the sleep, so the next turn measures from the end of this rest and not from
    // its start.
    m_dwLastPump = clock.NowMs();
    return m_bRunning;
}

int IProgMode::MainLoop() {
    // The order is the priority when several keys are held: decide wins over cancel, and Ctrl
    // comes last.
    static constexpr uint32_t kRoutedKeys[] = {KEY_DECIDE, KEY_CANCEL, KEY_UP, KEY_DOWN, KEY_LEFT, KEY_RIGHT, KEY_CTRL};
    // The rest after a turn is decided by the turn before the pump: a routed key keeps the pace.
    uint32_t rest = 0;
    while (PumpAndRest(rest)) {
        Frame();
        g_SoundManager.FadeTick();
        const uint32_t routed = ReadRoutedKey(kRoutedKeys);
        switch (routed) {
            case KEY_DECIDE: OnDecide(); break;
            case KEY_CANCEL: OnCancel(); break;
            case KEY_UP: OnUp(); break;
            case KEY_DOWN: OnDown(); break;
            case KEY_LEFT: OnLeft(); break;
            case KEY_RIGHT: OnRight(); break;
            case KEY_CTRL: OnCtrl(); break;
            default: break;
        }
        rest = routed ? 0 : IdleRestMs();
        PresentScaledTurn();
    }
    return m_nResult;
}

// The cursor point is refreshed even when no key is down, which is what lets hovering follow the
// mouse. MainLoop calls this after Frame, so a hit test in Frame works with the point read in the
// turn before.
uint32_t IProgMode::ReadRoutedKey(std::span<const uint32_t> keys) {
    if (!m_pKeyManager) return 0;
    for (uint32_t key : keys) {
        Point client;
        const bool down = m_pKeyManager->IsKeyDown(key, &client) != 0;
        m_ptMouse = m_context.display ? m_context.display->ClientToVirtual(client) : client;
        if (down) return key;
    }
    return 0;
}

void IProgMode::PresentScaledTurn() {
    if (m_bPresentScaled == 1 && m_context.display && m_context.display->Mode() == SCREEN_FULL_SCALED)
        m_context.display->PresentScaled();
}

void IProgMode::WaitKeyRelease(uint32_t key) {
    // The key is asked first, so one already up costs no pump; a closing window ends the wait with
    // the key still held.
    while (KeyDown(key) && Pump()) {
    }
}

bool IProgMode::KeyDown(uint32_t key) { return m_pKeyManager && m_pKeyManager->IsKeyDown(key) != 0; }

void IProgMode::SetContext(const ModeContext& context) {
    m_context = context;
    m_pAlphaTables = context.alphaTables;
}

bool IProgMode::Attach(const SurfaceDesc& screen, CWindow* window, CKeyManager* keys, IWinHookList* hooks) {
    if (m_bCloseRequested) return false;
    m_hWnd = window;
    m_Screen = screen;
    m_pKeyManager = keys;
    m_pHookList = hooks;
    // Added last, when the members a hook call relies on are stored. The list receives this
    // object's address, so Detach has to run before the object goes.
    if (m_pHookList) m_pHookList->AddHook(this);
    return true;
}

bool IProgMode::Detach() {
    if (m_pHookList) m_pHookList->RemoveHook(this);
    return m_bCloseRequested != 0;
}

void IProgMode::SetCursorVirtualPos(Point p) {
    if (m_context.display) m_context.display->SetCursorVirtualPos(p);
}

void IProgMode::GlideCursorTo(Point p) {
    if (m_context.display) m_context.display->GlideCursorTo(p);
}

bool IProgMode::EffectsOff() const { return g_bEffectsOff != 0; }

const uint8_t* IProgMode::MulTableOf() const { return m_pAlphaTables ? m_pAlphaTables : MulTable().data(); }

// The pointer is copied, so a later SetContext does not change which flag is restored. Without a
// lent flag both ends do nothing.
IProgMode::StepPause::StepPause(IProgMode& mode) : m_flag(mode.m_context.inStep) {
    if (!m_flag) return;
    m_saved = *m_flag;
    *m_flag = 0;
}

IProgMode::StepPause::~StepPause() {
    if (m_flag) *m_flag = m_saved;
}

// ---- The modes' font

ModeFont::ModeFont(int height, int weight) {
    // When this returns early m_active stays false, and the destructor then leaves the renderer's
    // font alone.
    if (!CAntiFont::IsCreated() || !GetServices().fonts) return;
    m_saved = CAntiFont::LogFont();
    LOGFONT lf = m_saved;
    lf.lfHeight = height;
    if (weight) lf.lfWeight = weight;
    const std::string face = Utf8ToCp932("ＭＳ ゴシック");
    std::memset(lf.lfFaceName, 0, sizeof lf.lfFaceName);
    std::memcpy(lf.lfFaceName, face.data(), std::min(face.size(), sizeof lf.lfFaceName - 1));
    CAntiFont::SetFont(lf);
    m_active = true;
}

ModeFont::~ModeFont() {
    if (!m_active) return;
    // The renderer keeps its height at four times the pixel size.
    LOGFONT lf = m_saved;
    // A 24 pixel font is saved as 96 and must go back as 24; handing 96 to SetFont would make the
    // story's text four times as large.
    lf.lfHeight /= 4;
    CAntiFont::SetFont(lf);
}

// ---- Pictures

int LoadBmpToBuffer(std::string_view name, CBuffer& dst) {
    auto file = LoadGrpFile(name);
    if (!file) return 0;
    const auto h = ReadAbmHeader(*file);
    if (!h || (h->format != ABM_PAL8 && h->format != ABM_RGB24)) return 0;
    // The decoders get only a pixel pointer, no stride, so rows must lie back to back: a width of
    // 1280 needs a stride of exactly 5120 bytes.
    if (!dst.Is32() || h->width != dst.Width() || h->rows() != static_cast<uint32_t>(dst.Height()) ||
        dst.Stride() != dst.Width() * 4)
        return 0;
    // The decoders check that every row lies inside the file before writing.
    const bool ok = h->format == ABM_PAL8 ? DecodeBmp8ToBgra(*file, *h, dst.Pixels()) : DecodeBmp24(*file, *h, dst.Pixels());
    return ok ? 1 : 0;
}

int LoadAbmToBuffer(std::string_view name, CBuffer& dst) {
    auto file = LoadGrpFile(name);
    if (!file) return 0;
    const auto h = ReadAbmHeader(*file);
    // These are the two formats LoadBmpToBuffer refuses, so a caller must pick the loader that
    // fits the picture's format.
    if (!h || (h->format != ABM_RGBA32 && h->format != ABM_PAL8_ALPHA)) return 0;
    if (h->width != dst.Width() || h->rows() != static_cast<uint32_t>(dst.Height())) return 0;
    return DecodeAbm(*file, dst);
}

void DrawButtonSelected(CBuffer& dst, const ButtonDef& b, const CBuffer& back, const CBuffer& parts) {
    // The pressed picture is blended, so without this restore the state drawn before would show
    // through its translucent pixels.
    CBuffer::CopyRect32(back, dst, b.x, b.y, b.w, b.h, b.x, b.y);
    CBuffer::AlphaBlt32(dst, b.x, b.y, b.w, b.h, parts, b.pressedX, b.pressedY);
}

// ---- Fades

void MultiplyThroughTable(const CBuffer& src, CBuffer& dst, const uint8_t* mul, int a) {
    if (!src.Is32() || !dst.Is32() || !mul) return;
    // Each level has a row of 256 results, one for each byte value: at level 128 a byte of 200
    // becomes 200 x 129 >> 8 = 100.
    const uint8_t* row = mul + static_cast<size_t>(a & 0xFF) * 256;
    const int w = std::min(src.Width(), dst.Width()) * 4, h = std::min(src.Height(), dst.Height());
    for (int y = 0; y < h; ++y) {
        const uint8_t* s = src.Row(y);
        uint8_t* d = dst.Row(y);
        for (int x = 0; x < w; ++x) d[x] = row[s[x]];
    }
}

void BlendThroughTable(const CBuffer& front, const CBuffer& behind, CBuffer& dst, const uint8_t* mul, int level) {
    if (!front.Is32() || !behind.Is32() || !dst.Is32() || !mul) return;
    // The blend table's entry read from its two multiply rows: blend[a][s][d] =
    // min(255, mul[a][s] + mul[255 - a][d]), equal bytes passing through as the table merge does.
    const int a = std::clamp(level, 0, 255);
    const uint8_t* mulFront = mul + static_cast<size_t>(a) * 256;
    const uint8_t* mulBehind = mul + static_cast<size_t>(255 - a) * 256;
    const int w = std::min({front.Width(), behind.Width(), dst.Width()}) * 4;
    const int h = std::min({front.Height(), behind.Height(), dst.Height()});
    for (int y = 0; y < h; ++y) {
        const uint8_t* f = front.Row(y);
        const uint8_t* b = behind.Row(y);
        uint8_t* d = dst.Row(y);
        for (int x = 0; x < w; ++x) {
            const int v = mulFront[f[x]] + mulBehind[b[x]];
            // Each product is rounded down on its own, so equal bytes could darken: at level 1 two
            // bytes of 100 give 0 + 99 = 99. Passing them through keeps unchanged areas still
            // during a blend.
            d[x] = f[x] == b[x] ? f[x] : static_cast<uint8_t>(v > 255 ? 255 : v);
        }
    }
}

void FillBlack(CBuffer& dst) {
    if (!dst.Is32()) return;
    for (int y = 0; y < dst.Height(); ++y) std::fill(dst.Row(y), dst.Row(y) + static_cast<size_t>(dst.Width()) * 4, 0);
}

int ShowModeFailure(std::string_view utf8) {
    MessageBox().Show(Utf8ToCp932("メッセージ"), Utf8ToCp932(utf8), MB_OK);
    return -1;
}

bool IProgMode::FadeThroughLevels(const CBuffer& src, CBuffer& screen, std::span<const int> levels,
                                  const std::function<void(size_t)>& afterStep) {
    static constexpr uint32_t kStepMs = 15;
    if (EffectsOff()) return true;
    for (size_t i = 0; i < levels.size(); ++i) {
        // Taken before the pump and the drawing, so their time counts towards the step: 6 ms of
        // work leaves 9 ms to wait.
        const uint32_t from = Clock().NowMs();
        if (!Pump()) return false;
        // Each level starts again from src, so src must not be the screen itself, or the levels
        // would multiply together.
        MultiplyThroughTable(src, screen, MulTableOf(), levels[i]);
        PresentAll();
        if (afterStep) afterStep(i);
        while (ElapsedMs(Clock().NowMs(), from) < kStepMs)
            if (!PumpUntil(from + kStepMs)) return false;
        // This still returns true, as does the skip with effects off, so callers go on to draw
        // their final picture; no level in the shared tables reaches full black or full
        // brightness.
        if (KeyDown(KEY_CTRL)) break;
    }
    return true;
}

// ---- Sounds

void PlayModeSE(CKeyManager* keys, std::string_view name) {
    if (keys && keys->IsKeyDown(KEY_CTRL)) return;
    if (name.size() == 7) {
        std::string lower(name);
        // Only ASCII letters are folded, so "NonFile" is also recognised as the name that plays
        // nothing.
        for (char& c : lower)
            if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        if (lower == "nonfile") return;
    }
    OpenSound("se", name, 0, 0);
}

void StopModeSE() { StopSoundChannel(SOUND_CH_SE0); }

// A channel counts as occupied while its name is not empty.
int IsSeSlot0Playing() { return g_SoundManager.Channel(SOUND_CH_SE0).name.empty() ? 0 : 1; }
