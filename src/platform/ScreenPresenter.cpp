/*
 * Brings the engine's picture to the window and moves the window between its three display modes.
 * In scaled full screen UpdateRect merely collects rectangles and PresentScaled sends them through
 * m_presenter; the other modes upload and present at once through the Display service. Mapping
 * supplies the geometry for mouse points and borders. A mode switch sets m_mode first, because the
 * placement, click area and presenter steps that follow all branch on it, and ends in SwitchTail.
 */
#include "platform/ScreenPresenter.h"

#include <algorithm>

#include "platform/Clock.h"
#include "platform/DirectDrawMgr.h"
#include "platform/Input.h"
#include "platform/KeyManager.h"
#include "platform/MenuBar.h"
#include "platform/MessageBox.h"
#include "platform/Services.h"
#include "platform/TextCodec.h"
#include "platform/Window.h"

namespace platform {

namespace {

void ShowEngineError(const char* utf8) {
    if (g_hWnd) g_hWnd->SetForeground();
    if (GetServices().messageBox) MessageBox().Show("IXA", Utf8ToCp932(utf8), MB_OK | MB_ICONEXCLAMATION);
}

void Sleep(uint32_t ms) { Clock().SleepMs(ms); }

}  // namespace

ScreenPresenter::~ScreenPresenter() { Release(); }

// Without a presenter PresentScaled and PresentScaledFrom return at once, and Mapping computes the
// letterbox itself.
void ScreenPresenter::Release() { m_presenter.reset(); }

void ScreenPresenter::CacheDesktopMode() {
    // The first size found is kept, so later calls do not overwrite the mode that SetScreenMode
    // looks up on the way back to the window.
    if (m_desktopMode.w != 0 && m_desktopMode.h != 0) return;
    const Size s = Display().DesktopSize();
    m_desktopMode = {s.w, s.h, Display().DesktopBitsPerPixel(), 0};
}

ScreenMapping ScreenPresenter::Mapping() const {
    ScreenMapping m;
    m.mode = m_mode;
    if (m_mode == SCREEN_FULL_SCALED) {
        // A ready presenter's own rectangle is preferred, so mouse points match what is drawn.
        // Otherwise the letterbox comes from the last placed screen size, or from the desktop when
        // nothing has been placed yet.
        if (m_presenter && m_presenter->IsReady()) {
            m.dest = m_presenter->DestRect();
        } else {
            Size s = m_screenSize;
            if ((s.w <= 0 || s.h <= 0) && GetServices().display) s = Display().DesktopSize();
            m.dest = LetterboxRect(s.w, s.h);
        }
    }
    m.offset = {m_window.GetOffsetX(), m_window.GetOffsetY()};
    return m;
}

// Uses the key manager's point, which stays put while decide or cancel is held;
// GetCursorVirtualPos asks for the live position instead.
Point ScreenPresenter::GetMousePos() const { return ClientToVirtual(m_keys ? m_keys->CursorPoint() : Point{}); }

Point ScreenPresenter::GetCursorVirtualPos() const { return ClientToVirtual(Input().GetCursorPos()); }

void ScreenPresenter::SetCursorVirtualPos(Point virt) {
    const Point c = VirtualToClient(virt);
    // Stored as well as sent to the system, so GetMousePos gives the new place before the next key
    // poll.
    if (m_keys) m_keys->SetCursorPoint(c);
    Input().SetCursorPos(c);
}

void ScreenPresenter::GlideCursorTo(Point virt) {
    const Point c = VirtualToClient(virt);
    if (!m_keys || !m_keys->Mouse().GlideSwitch() || !Input().HasActiveWindow()) return;
    // Starts from the live cursor and returns at once; the cursor moves later, as ApplyGlide picks
    // up the computed points.
    m_keys->Mouse().StartGlide(c, Input().GetCursorPos());
}

PresentLayout ScreenPresenter::UnscaledLayout() const {
    if (m_mode == SCREEN_FULL_CENTERED)
        return {Rect::FromXYWH(m_window.GetOffsetX(), m_window.GetOffsetY(), kVirtualW, kVirtualH), false, {}};
    return {Rect{0, 0, kVirtualW, kVirtualH}, false, {}};
}

void ScreenPresenter::PresentUnscaled(const PixelView& src, Rect srcRect, Point dst) {
    IDisplay& d = Display();
    if (!d.IsPresenterReady() && !d.CreatePresenter()) return;
    PresentLayout layout = UnscaledLayout();
    // With an invalid source nothing is uploaded, but the present below still runs.
    if (src.IsValid() && ClipToPicture(srcRect, dst, src)) {
        d.UploadPicture(src, srcRect, dst);
        layout.dirty = Rect::FromXYWH(dst.x, dst.y, srcRect.Width(), srcRect.Height());
    }
    // A reset renderer asks for a repaint (WM_PAINT), which uploads the whole picture again.
    if (d.Present(layout) == PresentResult::Lost) d.ResetPresenter();
}

void ScreenPresenter::UpdateRect(int dstX, int dstY, int w, int h, int srcX, int srcY) {
    if (m_mode == SCREEN_FULL_SCALED) {
        if (m_rects) m_rects->AddRect(dstX, dstY, srcX, srcY, w, h);
        return;
    }
    // A valid cover picture takes the place of the screen picture.
    PresentUnscaled(m_cover.IsValid() ? m_cover : m_screen, Rect::FromXYWH(srcX, srcY, w, h), {dstX, dstY});
}

void ScreenPresenter::PresentScaled(const Rect* rect, const PixelView* pixels) {
    if (m_mode != SCREEN_FULL_SCALED || !m_presenter) return;
    // Pixels passed by the caller win, then a valid cover, then the screen.
    const PixelView& view = pixels ? *pixels : m_cover.IsValid() ? m_cover : m_screen;
    Rect r;
    // An explicit rectangle bypasses the collected ones, which stay waiting in m_rects.
    if (rect) {
        r = *rect;
    } else if (m_rects) {
        Rect dst;
        m_rects->TakeRects(r, dst);
    }
    r = Intersect(r, {0, 0, kVirtualW, kVirtualH});
    // Nothing collected since the last present: the frame on the screen is still the picture
    // (a repaint or a lost renderer asks with the whole rectangle).
    if (r.IsEmpty() && !rect && !m_presenter->NeedsFullUpload()) return;
    m_presenter->Present(view, &r);
}

void ScreenPresenter::PresentScaledFrom(const PixelView& src, const Rect& srcRect, Point dst) {
    if (m_mode != SCREEN_FULL_SCALED || !m_presenter) return;
    m_presenter->PresentFrom(src, srcRect, dst);
}

std::vector<Rect> ScreenPresenter::BorderBars() const {
    if (m_mode == SCREEN_WINDOW) return {};
    const ScreenMapping m = Mapping();
    const Rect pic = m_mode == SCREEN_FULL_SCALED ? m.dest : Rect::FromXYWH(m.offset.x, m.offset.y, kVirtualW, kVirtualH);
    // An empty client rectangle falls back to the last known screen size.
    return BorderRects(pic, m_window.GetClientRect().IsEmpty() ? m_screenSize
                                                               : Size{m_window.GetClientRect().Width(), m_window.GetClientRect().Height()});
}

void ScreenPresenter::FillBorders() {
    // Every present paints everything outside the picture black; repainting is all it takes.
    if (m_mode == SCREEN_WINDOW) return;
    IDisplay& d = Display();
    if (!d.IsPresenterReady()) return;
    const PresentLayout layout = m_mode == SCREEN_FULL_SCALED ? PresentLayout{Mapping().dest, true, {}} : UnscaledLayout();
    if (d.Present(layout) == PresentResult::Lost) d.ResetPresenter();
}

void ScreenPresenter::BitBltToWindow(int x, int y, int w, int h, const PixelView& src, int srcX, int srcY) {
    if (m_mode == SCREEN_FULL_SCALED) return;
    PresentUnscaled(src, Rect::FromXYWH(srcX, srcY, w, h), {x, y});
}

void ScreenPresenter::SwitchTail() {
    m_window.DrawMenuBar();
    // The callback gets true in the window and centred modes, false in the scaled one.
    if (m_swapEdit) m_swapEdit(m_mode != SCREEN_FULL_SCALED);
}

void ScreenPresenter::EnterFullScreen(int mode, ShowCmd minimisedShow) {
    // Must precede the style change, which places the window by m_mode; with the old value it
    // would get the windowed position and size.
    m_mode = mode;
    CacheDesktopMode();
    ChangeWindowStyle(kWindowedStyleBits, WS_POPUP);
    if (m_window.IsMinimized()) m_window.Show(minimisedShow);
    m_window.SetMenu(false);
    // Runs for both full-screen modes; just the scaled one creates a presenter there.
    EnterScaledFullScreen();
}

void ScreenPresenter::SetScreenMode(int mode) {
    if (mode == m_mode) return;
    if (mode == SCREEN_FULL_SCALED || mode == SCREEN_FULL_CENTERED) {
        // One full-screen mode reaches the other through the window mode. The inner call completes
        // a whole switch, SwitchTail included, before the pause.
        if (m_mode == SCREEN_FULL_SCALED || m_mode == SCREEN_FULL_CENTERED) {
            SetScreenMode(SCREEN_WINDOW);
            Sleep(100);
        }
        EnterFullScreen(mode, ShowCmd::ShowMaximized);
    } else {
        m_mode = SCREEN_WINDOW;
        if (m_ddraw) {
            // Looks up the cached desktop size; a match places the window again if the desktop has
            // a different size now.
            const int index = m_ddraw->FindMode(m_desktopMode.w, m_desktopMode.h);
            if (index >= 0) ApplyDisplayMode(index);
        }
        ChangeWindowStyle(0, kWindowedStyleBits);
        m_window.SetMenu(true);
    }
    SwitchTail();
}

// Has no early return for an unchanged mode, so it applies the current mode again, and it goes
// from one full-screen mode to the other directly.
void ScreenPresenter::SetScreenModeForActivation(int mode) {
    if (mode == SCREEN_WINDOW) {
        m_mode = SCREEN_WINDOW;
        ChangeWindowStyle(0, kWindowedStyleBits);
        m_window.SetMenu(true);
    } else {
        EnterFullScreen(mode, ShowCmd::ShowNormal);
    }
    SwitchTail();
}

int ScreenPresenter::ApplyDisplayMode(int index) {
    int w = 0;
    int h = 0;
    if (!m_ddraw || !m_ddraw->GetMode(index, w, h)) return 0;
    const Size now = Display().DesktopSize();
    if (now.w == w && now.h == h) return 1;
    // The desktop resolution is never changed; the window is placed for the mode it is in.
    CacheDesktopMode();
    ResetWindowPlacement();
    return 1;
}

int ScreenPresenter::ChangeWindowStyle(uint32_t remove, uint32_t add) {
    // Removal comes first, so a bit named in both arguments ends up set.
    const uint32_t style = (m_window.GetStyle() & ~remove) | add;
    // An unchanged style skips the half-second pause and the placement, so callers cannot count on
    // the window having been placed.
    if (style == m_window.GetStyle()) return 0;
    Sleep(500);
    m_window.SetStyle(style);
    PlaceForMode();
    return 1;
}

void ScreenPresenter::PlaceForMode() {
    m_screenSize = Display().DesktopSize();
    m_window.SetScreenSize(m_screenSize.w, m_screenSize.h);
    if (m_mode == SCREEN_WINDOW) {
        // Centred with the menu bar above the picture; each free margin at least 1, halved.
        const int outerH = kVirtualH + kMenuBarHeight;
        // On a 1920x1080 desktop x is 320 and y is (1080 - 740) / 2 = 170, so the picture starts
        // at 190, below the 20-pixel bar. A desktop that is too small gives 0 rather than a
        // negative position.
        const int x = std::max(1, m_screenSize.w - kVirtualW) / 2;
        const int y = std::max(1, m_screenSize.h - outerH) / 2;
        m_window.SetPos(false, x, y + kMenuBarHeight, kVirtualW, kVirtualH);
        if (m_keys) m_keys->SetClickArea(kVirtualW, kVirtualH);
    } else {
        m_window.SetPos(true, 0, 0, m_screenSize.w, m_screenSize.h);
        if (m_keys) {
            // The scaled click area is the whole desktop, bars included. The centred one adds both
            // margins to the picture: an offset of 320 gives 1280 + 640 = 1920.
            if (m_mode == SCREEN_FULL_SCALED)
                m_keys->SetClickArea(m_screenSize.w, m_screenSize.h);
            else
                m_keys->SetClickArea(kVirtualW + 2 * m_window.GetOffsetX(), kVirtualH + 2 * m_window.GetOffsetY());
        }
    }
}

void ScreenPresenter::ResetWindowPlacement() { PlaceForMode(); }

void ScreenPresenter::CenterWindow() {
    const int saved = m_mode;
    // PlaceForMode reads m_mode, so the window mode is borrowed for the call and then put back.
    m_mode = SCREEN_WINDOW;
    PlaceForMode();
    m_mode = saved;
}

int ScreenPresenter::EnterScaledFullScreen() {
    const Size desk = Display().DesktopSize();
    if (m_mode == SCREEN_FULL_SCALED && !m_presenter) {
        auto p = std::make_unique<CD3DPresenter>();
        // The presenter is stored after Init succeeds, so a failure leaves m_presenter null and
        // the next entry tries again. Once stored it is reused until Release.
        if (!p->Init(desk.w, desk.h)) {
            ShowEngineError("Direct3D");
            return 0;
        }
        m_presenter = std::move(p);
    }
    // Passes on the topmost state the window already has.
    m_window.SetPos(m_window.GetExStyle() & WS_EX_TOPMOST, 0, 0, desk.w, desk.h);
    return 1;
}

}  // namespace platform
