/*
 * Asks a yes/no question over the current screen and returns the answer from Exec. Init prepares
 * the pictures and fades the box in, Frame redraws the buttons as the hover changes, and OnDecide
 * or OnCancel stores the result, fades the box out and clears m_bRunning. m_SecondaryDIB is the
 * picture the box fades from and back to, m_SecondaryDIB_tmp the screen as it was at entry,
 * m_BackSurface the backdrop without the box, and m_BackDIB the box end of both fades.
 */
#include "modes/msgbox/MsgMode.h"

#include "graphics/MmxFlag.h"
#include "modes/movie/MovieMode.h"
#include "platform/Clock.h"
#include "platform/KeyManager.h"
#include "platform/MessageBox.h"
#include "platform/Services.h"
#include "platform/TextCodec.h"

using namespace platform;

namespace {
constexpr int kW = 1280, kH = 720;
constexpr int kPartsW = 1016, kPartsH = 552;
constexpr int kFadeLevels[] = {64, 128, 192};
constexpr uint32_t kFadeStepMs = 15;
constexpr uint32_t kSoundTailMs = 100;

int Fail(const char* utf8) {
    MessageBox().Show(Utf8ToCp932("メッセージ"), Utf8ToCp932(utf8), MB_OK);
    return -1;
}
}  // namespace

// The indices double as results: kYes is entry 1, kNo entry 2. In the parts image the button
// states lie below the 408 high box, in rows at 408, 456 and 504; the last ends at 552, which is
// kPartsH.
const std::array<ButtonDef, 3> CMsgMode::kButtons = {{
    {172, 126, 1016, 408, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
    {524, 386, 104, 48, 0, 408, 0, 456, 0, 504, 0, 408, 0, 0},
    {708, 386, 80, 48, 104, 408, 104, 456, 104, 504, 104, 408, 0, 0},
}};

int CMsgMode::CreateBuffers() {
    const int* mmx = GetProcessMmxFlag();
    if (m_SecondaryDIB.Create(CBuffer::kKindHeap, kW, kH, mmx) != CBuffer::kOk)
        return Fail("m_SecondaryDIB の作成に失敗しました。");
    // Taken before anything is drawn, so m_ScreenView must already be attached and still hold the
    // caller's picture.
    CBuffer::CopyRect32(m_ScreenView, m_SecondaryDIB, 0, 0, kW, kH, 0, 0);
    if (m_BackDIB.Create(CBuffer::kKindHeap, kW, kH, mmx) != CBuffer::kOk) return Fail("Back DIB の作成に失敗しました。");
    if (m_SecondaryDIB_tmp.Create(CBuffer::kKindHeap, kW, kH, mmx) != CBuffer::kOk)
        return Fail("m_SecondaryDIB_tmp DIB の作成に失敗しました。");
    if (m_BackSurface.Create(CBuffer::kKindHeap, kW, kH, mmx) != CBuffer::kOk)
        return Fail("Back Surface の作成に失敗しました。");
    if (m_YesNoSurface.Create(CBuffer::kKindHeap, kPartsW, kPartsH, mmx) != CBuffer::kOk)
        return Fail("YesNo Surface の作成に失敗しました。");
    return 0;
}

void CMsgMode::ReleaseBuffers() {
    for (CBuffer* b : {&m_SecondaryDIB, &m_SecondaryDIB_tmp, &m_BackDIB, &m_BackSurface, &m_YesNoSurface, &m_ScreenView})
        b->Release();
}

int CMsgMode::Exec(const SurfaceDesc& screen, CWindow* window, CKeyManager* keys, CMovieMode* movie, int kind,
                   IWinHookList* hooks) {
    if (!Attach(screen, window, keys, hooks)) return -1;
    m_hOwner = window;
    m_pMovieMode = movie;
    // The kind indexes kPictures and kSounds, so it is clamped to 0 to 3.
    m_nKind = kind < 0 ? 0 : kind > 3 ? 3 : kind;
    m_nSoundRow = 0;
    m_nResult = -1;
    if (!AttachView(m_ScreenView, m_Screen) || CreateBuffers() != 0) {
        ReleaseBuffers();
        m_nResult = -1;
        return -1;
    }
    {
        StepPause pause(*this);
        ModeFont font(18);
        Run();
        // A box ended by closing the window gives the picture before it back, so the next
        // question starts from the story's picture.
        if (m_nResult == -1) CBuffer::CopyRect32(m_SecondaryDIB_tmp, m_ScreenView, 0, 0, kW, kH, 0, 0);
        StopModeSE();
        // A movie paused behind the box plays on; the composed screen goes back to the picture
        // before the box, around which the movie screen presents.
        if (m_pMovieMode) {
            CDirectShow& movie = m_pMovieMode->Player();
            movie.Resume();
            if (movie.IsRunning()) CBuffer::CopyRect32(m_SecondaryDIB_tmp, m_ScreenView, 0, 0, kW, kH, 0, 0);
        }
    }
    ReleaseBuffers();
    return m_nResult;
}

void CMsgMode::Present(int x, int y, int w, int h, int, int) { IProgMode::Present(x, y, w, h, x, y); }

void CMsgMode::PlaySE(const char* name) {
    if (!m_bRunning) return;
    PlayModeSE(m_pKeyManager, name);
}

void CMsgMode::Init() {
    m_nHover = m_nPrevHover = kNoButton;
    m_bRunning = 1;
    m_nResult = 0;
    CDirectShow* movie = m_pMovieMode ? &m_pMovieMode->Player() : nullptr;
    if (movie && movie->IsRunning()) {
        // Over a playing movie the box is composed on its paused frame, in its place on the
        // picture before the box.
        movie->Pause();
        // The order matters: m_SecondaryDIB_tmp must get the entry picture before m_SecondaryDIB
        // is replaced by the one with the movie frame in it. The closing fade then returns to the
        // frame, and Exec can still put back the picture without it.
        CBuffer::CopyRect32(m_SecondaryDIB, m_BackDIB, 0, 0, kW, kH, 0, 0);
        movie->CopyFrame({m_BackDIB.Pixels(), static_cast<size_t>(m_BackDIB.Stride()) * kH}, m_BackDIB.Stride(), kH);
        CBuffer::CopyRect32(m_SecondaryDIB, m_SecondaryDIB_tmp, 0, 0, kW, kH, 0, 0);
        CBuffer::CopyRect32(m_BackDIB, m_SecondaryDIB, 0, 0, kW, kH, 0, 0);
    } else {
        // The picture before the box at half brightness is what the box is composed on.
        CBuffer::TintCopy(m_BackDIB, 0, 0, std::min(kW, m_SecondaryDIB.Width()), std::min(kH, m_SecondaryDIB.Height()),
                          m_SecondaryDIB, 0, 0, 0, 0, 0, 128);
        CBuffer::CopyRect32(m_SecondaryDIB, m_SecondaryDIB_tmp, 0, 0, kW, kH, 0, 0);
    }
    CBuffer::CopyRect32(m_BackDIB, m_BackSurface, 0, 0, kW, kH, 0, 0);
    // Loaded after m_SecondaryDIB_tmp is filled, because Exec copies that buffer to the screen
    // when the result is -1.
    if (!LoadAbmToBuffer(kPictures[m_nKind], m_YesNoSurface)) {
        m_nResult = -1;
        m_bRunning = 0;
        return;
    }
    // Kind 1 opens silently; its sound is played when yes is chosen.
    if (m_nKind != 1) PlaySE(kSounds[m_nKind]);
    OpenFade();
    CBuffer::CopyRect32(m_ScreenView, m_BackDIB, 0, 0, kW, kH, 0, 0);
    GlideCursorTo(ButtonCentre(kButtons[kYes]));
}

bool CMsgMode::WaitStep(uint32_t from) {
    while (ElapsedMs(Clock().NowMs(), from) < kFadeStepMs)
        if (!PumpUntil(from + kFadeStepMs)) return false;
    return true;
}

void CMsgMode::OpenFade() {
    // The box is entry 0 and goes on first, with both buttons over it. The blend then shifts from
    // m_SecondaryDIB to this finished picture in three steps, or at once with the effects off.
    for (const ButtonDef& b : kButtons) CBuffer::AlphaBlt32(m_BackDIB, b.x, b.y, b.w, b.h, m_YesNoSurface, b.normalX, b.normalY);
    if (!EffectsOff()) {
        for (int level : kFadeLevels) {
            const uint32_t from = Clock().NowMs();
            if (!Pump()) return;
            BlendThroughTable(m_BackDIB, m_SecondaryDIB, m_ScreenView, MulTableOf(), level);
            PresentAll();
            if (!WaitStep(from)) return;
            if (KeyDown(KEY_CTRL)) break;
        }
    }
    CBuffer::CopyRect32(m_BackDIB, m_ScreenView, 0, 0, kW, kH, 0, 0);
    PresentAll();
}

void CMsgMode::CloseFade() {
    // Starts the fade from what is on screen, including the hovered or pressed button.
    CBuffer::CopyRect32(m_ScreenView, m_BackDIB, 0, 0, kW, kH, 0, 0);
    if (!EffectsOff()) {
        for (int level : kFadeLevels) {
            const uint32_t from = Clock().NowMs();
            if (!Pump()) return;
            BlendThroughTable(m_SecondaryDIB, m_BackDIB, m_ScreenView, MulTableOf(), level);
            PresentAll();
            if (!WaitStep(from)) return;
            if (KeyDown(KEY_CTRL)) break;
        }
    }
    CBuffer::CopyRect32(m_SecondaryDIB, m_ScreenView, 0, 0, kW, kH, 0, 0);
    PresentAll();
}

void CMsgMode::DrawButton(int index, bool pressed) {
    if (index < 0 || index >= static_cast<int>(kButtons.size())) return;
    const ButtonDef& b = kButtons[static_cast<size_t>(index)];
    const ButtonDef& box = kButtons[0];
    // The button pictures are blended by alpha, so the old state has to be wiped first: the
    // backdrop is restored, then the piece of the box under the button. For yes that piece lies at
    // 524 - 172 = 352, 386 - 126 = 260 in the parts image, as the box is stored at 0, 0.
    CBuffer::CopyRect32(m_BackSurface, m_ScreenView, b.x, b.y, b.w, b.h, b.x, b.y);
    if (index != 0) CBuffer::AlphaBlt32(m_ScreenView, b.x, b.y, b.w, b.h, m_YesNoSurface, b.x - box.x, b.y - box.y);
    int sx = b.normalX, sy = b.normalY;
    if (pressed) {
        sx = b.pressedX;
        sy = b.pressedY;
    } else if (index == m_nHover) {
        sx = b.hoverX;
        sy = b.hoverY;
    }
    CBuffer::AlphaBlt32(m_ScreenView, b.x, b.y, b.w, b.h, m_YesNoSurface, sx, sy);
}

void CMsgMode::Frame() {
    m_nHover = HitTestButtons(kButtons, m_ptMouse, 1);
    if (m_nHover == m_nPrevHover) return;
    // m_nHover is already the new one, so the button just left is drawn in its normal state.
    DrawButton(m_nPrevHover, false);
    DrawButton(m_nHover, false);
    m_nPrevHover = m_nHover;
    PresentAll();
}

void CMsgMode::OnDecide() {
    DrawButton(m_nHover, true);
    PresentAll();
    WaitKeyRelease(KEY_DECIDE);
    if (m_nHover == kYes) {
        m_nResult = kYes;
        if (m_nKind == 1) PlaySE("aa_sys03");
        else StopModeSE();
    } else if (m_nHover == kNo) {
        m_nResult = kNo;
        if (m_nKind != 1) StopModeSE();
    } else {
        // A press on neither button leaves the box open with no answer.
        WaitKeyRelease(KEY_DECIDE);
        return;
    }
    CloseFade();
    // The box ends once effect slot 0 has been silent for a moment.
    uint32_t quietFrom = Clock().NowMs();
    // For kind 1 this lets the sound just started play out, and a further decide cuts it short. A
    // sound last heard at 900 ms ends the wait at about 1000 ms.
    while (ElapsedMs(Clock().NowMs(), quietFrom) < kSoundTailMs) {
        if (!PumpUntil(quietFrom + kSoundTailMs)) break;
        if (KeyDown(KEY_CTRL) || KeyDown(KEY_CANCEL)) break;
        if (m_nKind == 1 && KeyDown(KEY_DECIDE)) break;
        if (IsSeSlot0Playing()) quietFrom = Clock().NowMs();
    }
    m_bRunning = 0;
    WaitKeyRelease(KEY_DECIDE);
}

// Counts as no, but does not wait for silence: a sound still playing is stopped by Exec after Run.
void CMsgMode::OnCancel() {
    WaitKeyRelease(KEY_CANCEL);
    m_nResult = kNo;
    CloseFade();
    m_bRunning = 0;
    WaitKeyRelease(KEY_CANCEL);
}

// Only the cursor is moved; Frame picks up the new hover from the mouse position. A target of 0 is
// the box itself and means no move. Right goes from yes to no, left from no to yes, and with
// nothing hovered each arrow leads to no.
void CMsgMode::ArrowTo(uint32_t key, int fromYes, int fromNo, int fromNone) {
    WaitKeyRelease(key);
    const int target = m_nHover == kYes ? fromYes : m_nHover == kNo ? fromNo : fromNone;
    if (target == kYes || target == kNo) SetCursorVirtualPos(ButtonCentre(kButtons[static_cast<size_t>(target)]));
    WaitKeyRelease(key);
}

void CMsgMode::OnUp() { ArrowTo(KEY_UP, 0, 0, kNo); }
void CMsgMode::OnDown() { ArrowTo(KEY_DOWN, 0, 0, kNo); }
void CMsgMode::OnLeft() { ArrowTo(KEY_LEFT, 0, kYes, kNo); }
void CMsgMode::OnRight() { ArrowTo(KEY_RIGHT, kNo, 0, kNo); }
