/*
 * Keeps the window's style, placement and menu state in members and passes changes on to the
 * Display service while the window is created. Messages are taken one at a time from a queue that
 * is refilled from the display's events when it runs dry. WindowProc offers a message to the hook
 * list first and falls back to the default answer only when the hooks return 0.
 */
#include "platform/Window.h"

#include "platform/Services.h"
#include "platform/TerminationSignals.h"

namespace platform {

CWindow* g_hWnd = nullptr;

CWindow::~CWindow() {
    m_hooks.Clear();
    // Another window's Create may have replaced the pointer since; only this window's own entry is
    // cleared.
    if (g_hWnd == this) g_hWnd = nullptr;
}

int CWindow::Create(const CreateParams& cs) {
    m_cs = cs;
    m_style = cs.style;
    m_exStyle = cs.exStyle;
    m_menu = cs.menu;
    m_placement.client = Rect::FromXYWH(cs.x, cs.y, cs.cx, cs.cy);
    // Either bit of the two-bit WS_CAPTION mask is enough: a style of 0x00800000 alone counts as
    // captioned.
    m_placement.captioned = (m_style & WS_CAPTION) != 0;
    m_placement.topmost = (m_exStyle & WS_EX_TOPMOST) != 0;
    IDisplay* d = GetServices().display;
    if (!d || !d->OpenWindow(cs.title, m_placement)) return 2;
    d->SetMenuShown(m_menu);
    m_created = true;
    g_hWnd = this;
    return 0;
}

void CWindow::Destroy() {
    if (!m_created) return;
    // Sent while m_created is still true, so display calls that hooks make through this window
    // still take effect.
    WindowProc(WM_DESTROY, 0, 0);
    m_created = false;
    Display().CloseWindow();
}

void CWindow::SetStyle(uint32_t style) {
    m_style = style;
    m_placement.captioned = (style & WS_CAPTION) != 0;
    ApplyPlacement();
}

void CWindow::SetExStyle(uint32_t exStyle) {
    m_exStyle = exStyle;
    m_placement.topmost = (exStyle & WS_EX_TOPMOST) != 0;
    ApplyPlacement();
}

bool CWindow::IsVisible() { return m_created && Display().IsVisible(); }
bool CWindow::IsMinimized() { return m_created && Display().IsMinimized(); }

void CWindow::SetPos(bool topmost, int x, int y, int cx, int cy) {
    m_placement.client = Rect::FromXYWH(x, y, cx, cy);
    m_placement.topmost = topmost;
    // The style bit follows the placement, so GetExStyle agrees with the last SetPos.
    if (topmost)
        m_exStyle |= WS_EX_TOPMOST;
    else
        m_exStyle &= ~WS_EX_TOPMOST;
    ApplyPlacement();
}

void CWindow::SetMenu(bool attached) {
    m_menu = attached;
    if (m_created) Display().SetMenuShown(attached);
}

void CWindow::DrawMenuBar() {
    if (!m_created) return;
    IDisplay& d = Display();
    PresentLayout layout = d.LastLayout();
    if (!d.IsPresenterReady() || layout.dest.IsEmpty()) return;
    layout.dirty = {};
    // A renderer that was lost asks for a repaint, which uploads the whole picture again.
    if (d.Present(layout) == PresentResult::Lost) d.ResetPresenter();
}

void CWindow::EnableMenuItem(int id, bool enabled) {
    if (m_created) Display().EnableMenuItem(id, enabled);
}

void CWindow::Show(ShowCmd cmd) {
    if (m_created) Display().ShowWindow(cmd);
}

void CWindow::SetForeground() {
    if (m_created) Display().Raise();
}

void CWindow::SetTitle(std::string_view titleSjis) {
    m_cs.title = titleSjis;
    if (m_created) Display().SetTitle(titleSjis);
}

void CWindow::SetScreenSize(int width, int height) {
    // A screen 200 pixels wider than the picture gives 100; a narrower one gives a negative
    // offset. SetVerticalCentring takes effect only at the next call here.
    m_offsetX = (width - kVirtualW) / 2;
    m_offsetY = m_centreV ? (height - kVirtualH) / 2 : 0;
}

bool CWindow::PeekMessage(Msg& out) {
    // A termination signal goes before whatever waits in the queue.
    if (m_created && TakeTerminationRequest()) {
        out = {WM_ENDSESSION, 1, 0};
        return true;
    }
    // One poll may queue several events; later calls hand them out before the display is polled
    // again.
    if (m_queue.Empty() && m_created) {
        m_events.clear();
        Display().PollEvents(m_events);
        for (const Msg& m : m_events) m_queue.Post(m);
    }
    return m_queue.Take(out);
}

int CWindow::WindowProc(uint32_t id, WPARAM wParam, LPARAM lParam) {
    int r = m_hooks.Dispatch(this, id, wParam, lParam);
    if (r != 0) return r;
    return DefWindowProc(id, wParam, lParam);
}

int CWindow::DefWindowProc(uint32_t id, WPARAM, LPARAM) {
    // The default answer: a close nobody handled destroys the window, as on the desktop.
    if (id == WM_CLOSE) Destroy();
    return 0;
}

void CWindow::ApplyPlacement() {
    // Before creation the placement is only recorded, and Create then overwrites it from its
    // parameters.
    if (m_created) Display().PlaceWindow(m_placement);
}

}  // namespace platform
