#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "platform/Display.h"
#include "platform/MessageQueue.h"
#include "platform/WinHookList.h"

namespace platform {

// Window style bits, as the display code adds and removes them.
enum : uint32_t {
    WS_POPUP = 0x80000000u,
    WS_VISIBLE = 0x10000000u,
    WS_CLIPCHILDREN = 0x02000000u,
    WS_CAPTION = 0x00C00000u,
    WS_SYSMENU = 0x00080000u,
    WS_MINIMIZEBOX = 0x00020000u,
    WS_MAXIMIZEBOX = 0x00010000u,
    WS_EX_TOPMOST = 0x00000008u,
};
inline constexpr uint32_t kWindowedStyleBits = WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX | WS_MAXIMIZEBOX;

// What the window is created with.
struct CreateParams {
    std::string title;      // Shift-JIS
    std::string className;  // kept for completeness; the back end has no classes
    int x = 0;
    int y = 0;
    int cx = kVirtualW;
    int cy = kVirtualH;
    uint32_t style = 0;
    uint32_t exStyle = 0;
    bool menu = false;  // the menu bar is attached at creation
};

// The program's one top-level window over the Display service: its hook list, its message
// queue and the picture offsets of the unscaled full screen.
class CWindow {
public:
    CWindow() = default;
    virtual ~CWindow();
    CWindow(const CWindow&) = delete;
    CWindow& operator=(const CWindow&) = delete;

    // 0 success, 2 the window could not be created.
    int Create(const CreateParams& cs);
    bool IsCreated() const { return m_created; }
    // DestroyWindow: WM_DESTROY goes through the hooks, then the window closes.
    void Destroy();

    void SetStyle(uint32_t style);
    void SetExStyle(uint32_t exStyle);
    uint32_t GetStyle() const { return m_style; }
    uint32_t GetExStyle() const { return m_exStyle; }
    bool IsVisible();
    bool IsMinimized();
    // SetWindowPos: client rectangle on the desktop, top-most or not.
    void SetPos(bool topmost, int x, int y, int cx, int cy);
    void SetMenu(bool attached);
    bool HasMenu() const { return m_menu; }
    // The bar is drawn with the picture: it is presented again at once, as last laid out, so a
    // bar attached, detached or changed shows without waiting for the picture to change.
    void DrawMenuBar();
    void EnableMenuItem(int id, bool enabled);
    void Show(ShowCmd cmd);
    void SetForeground();
    void Update() {}
    void SetFocus() { SetForeground(); }
    void SetTitle(std::string_view titleSjis);
    Rect GetClientRect() const { return {0, 0, m_placement.client.Width(), m_placement.client.Height()}; }
    Rect GetWindowRect() const { return m_placement.client; }
    void ClientToScreen(Point& p) const {
        p.x += m_placement.client.left;
        p.y += m_placement.client.top;
    }
    void ScreenToClient(Point& p) const {
        p.x -= m_placement.client.left;
        p.y -= m_placement.client.top;
    }

    int GetOffsetX() const { return m_offsetX; }
    int GetOffsetY() const { return m_offsetY; }
    void SetOffsetX(int x) { m_offsetX = x; }
    void SetOffsetY(int y) { m_offsetY = y; }
    void SetVerticalCentring(bool on) { m_centreV = on; }
    // The picture offsets for a screen of that size (the picture centred).
    void SetScreenSize(int width, int height);

    CWinHookList& Hooks() { return m_hooks; }

    // Thread-safe.
    void PostMessage(uint32_t id, WPARAM wParam = 0, LPARAM lParam = 0) { m_queue.Post({id, wParam, lParam}); }
    // Dispatches at once (main thread).
    int SendMessage(uint32_t id, WPARAM wParam = 0, LPARAM lParam = 0) { return WindowProc(id, wParam, lParam); }
    // Takes the next message: posted ones first, then the back end's events. False when none.
    bool PeekMessage(Msg& out);
    int DispatchMessage(const Msg& m) { return WindowProc(m.id, m.wParam, m.lParam); }
    // The window procedure: the hooks, then the default answer.
    int WindowProc(uint32_t id, WPARAM wParam, LPARAM lParam);
    size_t PendingMessages() const { return m_queue.Size(); }

private:
    int DefWindowProc(uint32_t id, WPARAM wParam, LPARAM lParam);
    void ApplyPlacement();

    bool m_created = false;
    CreateParams m_cs;
    uint32_t m_style = 0;
    uint32_t m_exStyle = 0;
    WindowPlacement m_placement;
    bool m_menu = false;
    int m_offsetX = 0;
    int m_offsetY = 0;
    bool m_centreV = true;
    CWinHookList m_hooks;
    CMessageQueue m_queue;
    std::vector<Msg> m_events;  // reused buffer for the back end's events
};

// The main window, set by CWindow::Create, cleared by its destructor.
extern CWindow* g_hWnd;

}  // namespace platform
