#pragma once
#include <cstdint>
#include <functional>
#include <span>
#include <string_view>

#include "graphics/CBuffer.h"
#include "platform/CriticalSection.h"
#include "platform/FontEngine.h"
#include "platform/Geometry.h"
#include "platform/MessagePump.h"
#include "platform/WinHook.h"

namespace platform {
class CWindow;
class CKeyManager;
class IWinHookList;
class ScreenPresenter;
}  // namespace platform
struct VirtualScreen;

// A 32-bit drawing surface handed from a runner to a screen mode: five words in this order.
// We draw through no device context, so the first word stays null.
struct SurfaceDesc {
    void* hdc = nullptr;
    uint8_t* pixels = nullptr;  // first pixel of the top row
    int32_t width = 0;
    int32_t height = 0;  // negative for a top-down surface (every surface here is -720)
    int32_t bitCount = 0;
};

SurfaceDesc SurfaceDescOf(VirtualScreen& screen);
SurfaceDesc SurfaceDescOf(CBuffer& buffer);
// Points a view at the surface (rows top-down); false (view left empty) for a surface that is
// not 32-bit or has no pixels.
bool AttachView(CBuffer& view, const SurfaceDesc& surface);

// One entry of a screen's button table: 14 signed words.
struct ButtonDef {
    int32_t x, y, w, h;
    int32_t normalX, normalY;
    int32_t hoverX, hoverY;
    int32_t pressedX, pressedY;
    int32_t fourthX, fourthY;
    int32_t word1, word2;
};
static_assert(sizeof(ButtonDef) == 56);

inline constexpr int kNoButton = 255;
// The first entry from `first` on whose rectangle holds the point, edges included
// (x <= px <= x + w, y <= py <= y + h), as its index in the table; 255 for none.
int HitTestButtons(std::span<const ButtonDef> table, platform::Point p, size_t first = 0);
// The centre of a button (halves truncated).
platform::Point ButtonCentre(const ButtonDef& b);

// What the central object lends every mode besides the Exec arguments: the display that
// presents the composed screen, the shared blend tables and the central object's step flag.
struct ModeContext {
    platform::ScreenPresenter* display = nullptr;
    const uint8_t* alphaTables = nullptr;  // the multiply table (256 x 256)
    int* inStep = nullptr;
};

// The base of every screen mode: runs modally inside the caller's call chain, pumps the window
// messages itself, paces itself, routes one key a turn and presents the composed screen.
// The virtual operations are declared in their slot order.
//
// Pacing: a turn that took no message, routed no key and runs nothing timed (no sound fade, no
// cursor glide) rests up to 15 ms instead of the pump's 1 ms, so a screen waiting for the player
// costs next to nothing. A screen whose Frame keeps time of its own (an animation, a timed step)
// answers IdleRestMs with the time to its next step (0 while it animates continuously); timed
// waits pump with PumpUntil, which never rests past their end.
class IProgMode : public platform::IWinHook {
public:
    IProgMode() = default;
    ~IProgMode() override = default;
    IProgMode(const IProgMode&) = delete;
    IProgMode& operator=(const IProgMode&) = delete;

    // WM_PAINT presents the painted rectangle; WM_CLOSE ends the mode with -1 and marks the
    // close request for the runner. Always 0.
    int WinHookProc(platform::CWindow* window, uint32_t msg, platform::WPARAM wParam,
                    platform::LPARAM lParam) override;
    // Mouse 0,0, Init, MainLoop; the result.
    virtual int Run();
    // Publishes a rectangle of the composed screen to the window (nothing while the result is
    // -1): the rectangle when it is not empty, then the scaled present.
    virtual void Present(int x, int y, int w, int h, int srcX, int srcY);
    // While Pump: Frame, the sound fades, one key, the scaled present. Returns the result.
    virtual int MainLoop();
    virtual void Init() {}
    virtual void Frame() {}
    virtual void OnDecide() {}
    virtual void OnCancel() {}
    virtual void OnUp() {}
    virtual void OnDown() {}
    virtual void OnLeft() {}
    virtual void OnRight() {}
    virtual void OnCtrl() {}
    // How long the main loop may rest after a quiet turn (clamped to 15 ms): the time until the
    // next step of whatever the screen's Frame times itself; 0 keeps the pump's own pacing.
    virtual uint32_t IdleRestMs() { return platform::kIdleRestMs; }

    // One message at most, the menu bar of the full-screen modes after the cursor, then the pacing
    // sleep; returns m_bRunning.
    int Pump();
    // A turn of a wait that ends at `due` (a clock reading): like Pump, but a turn that took no
    // message while nothing timed runs rests up to 15 ms, never past `due`.
    int PumpUntil(uint32_t due);
    // Pumps while the key is held (and the pump goes on).
    void WaitKeyRelease(uint32_t key);
    // The whole composed screen.
    void PresentAll() { Present(0, 0, 1280, 720, 0, 0); }
    // A fade onto the screen: for each level one pump, src through the multiply table onto
    // screen, the whole screen presented, afterStep(step) when given, then pumping until 15 ms
    // after the step began. Skipped while screen effects are off; Ctrl held ends it early.
    // False when a pump failed (the mode is ending).
    bool FadeThroughLevels(const CBuffer& src, CBuffer& screen, std::span<const int> levels,
                           const std::function<void(size_t)>& afterStep = nullptr);

    // Runner's part: the central object's loans (before Exec).
    void SetContext(const ModeContext& context);
    // Exec's common start: window, screen, key manager and hook list stored, the hook added.
    // False (nothing stored) when the close was requested.
    bool Attach(const SurfaceDesc& screen, platform::CWindow* window, platform::CKeyManager* keys,
                platform::IWinHookList* hooks);
    // The runner's end: the hook removed. True when the window was closed meanwhile.
    bool Detach();

    bool KeyDown(uint32_t key);
    // The first of the keys held, in their order (0 when none); the cursor point is read with
    // each key asked.
    uint32_t ReadRoutedKey(std::span<const uint32_t> keys);
    // In scaled full screen the turn's collected rectangles are shown.
    void PresentScaledTurn();
    // The cursor moved to a point of the picture, at once or gliding.
    void SetCursorVirtualPos(platform::Point p);
    void GlideCursorTo(platform::Point p);
    bool EffectsOff() const;
    // The central multiply table (the shared one when no runner lent it).
    const uint8_t* MulTableOf() const;

protected:
    // One message at most, then the pacing sleep, or a rest of up to restMs (at most 15 ms) when
    // the turn took no message and nothing timed runs.
    int PumpAndRest(uint32_t restMs);
    // A sound fade or a cursor glide runs: it keeps time through the turns.
    bool SomethingTimedRuns();

public:

    platform::CWindow* m_hWnd = nullptr;
    int m_bRunning = 0;
    int m_nResult = -1;
    platform::Point m_ptMouse;
    int m_bCloseRequested = 0;
    int m_bPresentScaled = 1;
    platform::IWinHookList* m_pHookList = nullptr;
    platform::CKeyManager* m_pKeyManager = nullptr;
    SurfaceDesc m_Screen;
    platform::CCriticalSection m_cs;
    const uint8_t* m_pAlphaTables = nullptr;
    uint32_t m_dwLastPump = 0;

protected:
    // The central object's step flag kept and cleared for the mode's run, restored after.
    class StepPause {
    public:
        explicit StepPause(IProgMode& mode);
        ~StepPause();
        StepPause(const StepPause&) = delete;
        StepPause& operator=(const StepPause&) = delete;

    private:
        int* m_flag;
        int m_saved = 0;
    };

    ModeContext m_context;
};

// The modes' font: the glyph renderer's font with the mode's own height (and weight) in
// "ＭＳ ゴシック"; the story's font is restored when the object goes.
class ModeFont {
public:
    ModeFont(int height, int weight = 0);
    ~ModeFont();
    ModeFont(const ModeFont&) = delete;
    ModeFont& operator=(const ModeFont&) = delete;

private:
    platform::LOGFONT m_saved;
    bool m_active = false;
};

// ---- Helpers shared by the modes.

// A BMP picture (8 or 24 bits) into dst, which already has the picture's size. 0 when the file
// is missing, is not such a picture of dst's size, or its rows lie past its end (dst untouched).
int LoadBmpToBuffer(std::string_view name, CBuffer& dst);
// A channel- or index-coded picture into dst, which already has the picture's size. 0 when the
// file is missing or does not decode into dst (dst untouched).
int LoadAbmToBuffer(std::string_view name, CBuffer& dst);
// The button's rectangle restored from back, then its pressed picture blended from parts.
void DrawButtonSelected(CBuffer& dst, const ButtonDef& b, const CBuffer& back, const CBuffer& parts);

// The seven levels of the screens' fades through the multiply table, out and in.
inline constexpr int kFadeOutLevels[] = {224, 192, 160, 128, 96, 64, 32};
inline constexpr int kFadeInLevels[] = {32, 64, 96, 128, 160, 192, 224};
// Every byte of the picture 0 (black).
void FillBlack(CBuffer& dst);
// A screen's failure to start: the text in a box with the caption "メッセージ"; -1.
int ShowModeFailure(std::string_view utf8);

// Every byte of src through the multiply table at level a: dst = src x (a + 1) >> 8.
void MultiplyThroughTable(const CBuffer& src, CBuffer& dst, const uint8_t* mulTable, int a);
// Every byte: dst = blend[level][front][behind], the level weighting front (equal bytes pass
// through), read from the multiply table.
void BlendThroughTable(const CBuffer& front, const CBuffer& behind, CBuffer& dst, const uint8_t* mulTable, int level);

// A system sound on the effect channels, once; never while Ctrl is held or for "nonfile".
void PlayModeSE(platform::CKeyManager* keys, std::string_view name);
// Stops effect slot 0; an effect the script waits for releases its wait first.
void StopModeSE();
// Effect slot 0 still holds a sound.
int IsSeSlot0Playing();
