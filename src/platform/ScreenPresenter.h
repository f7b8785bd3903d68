#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "platform/D3DPresenter.h"
#include "platform/Display.h"
#include "platform/ScreenCoords.h"

namespace platform {

class CWindow;
class CKeyManager;
class CDirectDrawMgr;

// The collector of changed rectangles for the scaled present (the dirty-rectangle collector).
class IRectCollector {
public:
    virtual ~IRectCollector() = default;
    virtual void AddRect(int dstX, int dstY, int srcX, int srcY, int w, int h) = 0;
    // Hands over the union of everything added and empties the collector.
    virtual void TakeRects(Rect& src, Rect& dst) = 0;
};

// The display side of the application object: display modes, window styles and placement,
// coordinate conversion and the presentation helpers. CAppBase owns one and forwards its
// methods of the same names here (CAppBase::UpdateRect calls UpdateRect, and so on).
// The display mode itself is the caller's variable (g_nScreenMode), passed by reference.
class ScreenPresenter {
public:
    ScreenPresenter(CWindow& window, int& screenMode) : m_window(window), m_mode(screenMode) {}
    ~ScreenPresenter();
    ScreenPresenter(const ScreenPresenter&) = delete;
    ScreenPresenter& operator=(const ScreenPresenter&) = delete;

    void SetKeyManager(CKeyManager* keys) { m_keys = keys; }
    void SetDirectDrawMgr(CDirectDrawMgr* mgr) { m_ddraw = mgr; }
    void SetRectCollector(IRectCollector* rects) { m_rects = rects; }
    // The composed 1280x720 screen that presents default to.
    void SetComposedScreen(const PixelView& screen) { m_screen = screen; }
    // A picture laid over the whole client area (a clip playing): while set, every present of
    // the composed screen shows it instead. Null takes it away.
    void SetCover(const PixelView* cover) { m_cover = cover ? *cover : PixelView{}; }
    // Told after every switch whether the comment box should be the windowed one (mode not 1).
    void SetSwapEditWindow(std::function<void(bool)> swap) { m_swapEdit = std::move(swap); }

    int Mode() const { return m_mode; }
    // g_nScreenW, g_nScreenH: the desktop size as last read.
    Size ScreenSize() const { return m_screenSize; }
    // g_DesktopMode: filled once, when still empty.
    const DisplayMode& DesktopMode() const { return m_desktopMode; }
    void CacheDesktopMode();
    CD3DPresenter* Presenter() { return m_presenter.get(); }

    // Coordinates. The scaled mode uses the presenter's rectangle, or the letterbox rectangle of
    // the desktop while no presenter exists.
    ScreenMapping Mapping() const;
    Point ClientToVirtual(Point client) const { return platform::ClientToVirtual(client, Mapping()); }
    Point VirtualToClient(Point virt) const { return platform::VirtualToClient(virt, Mapping()); }
    Point GetMousePos() const;
    Point GetCursorVirtualPos() const;
    void SetCursorVirtualPos(Point virt);
    void SetCursorVirtualXY(int x, int y) { SetCursorVirtualPos({x, y}); }
    void GlideCursorTo(Point virt);

    // Presentation helpers.
    void UpdateRect(int dstX, int dstY, int w, int h, int srcX, int srcY);
    void PresentScaled(const Rect* rect = nullptr, const PixelView* pixels = nullptr);
    void PresentScaledFrom(const PixelView& src, const Rect& srcRect, Point dst);
    void FillBorders();
    std::vector<Rect> BorderBars() const;
    void BitBltToWindow(int x, int y, int w, int h, const PixelView& src, int srcX, int srcY);

    // Mode switches.
    void SetScreenMode(int mode);
    void SetScreenModeForActivation(int mode);
    int ApplyDisplayMode(int index);
    int ChangeWindowStyle(uint32_t remove, uint32_t add);
    void ResetWindowPlacement();
    void CenterWindow();
    int EnterScaledFullScreen();

    // Shutdown: releases the presenter.
    void Release();

private:
    void EnterFullScreen(int mode, ShowCmd minimisedShow);
    void SwitchTail();
    void PlaceForMode();
    void PresentUnscaled(const PixelView& src, Rect srcRect, Point dst);
    PresentLayout UnscaledLayout() const;

    CWindow& m_window;
    int& m_mode;
    CKeyManager* m_keys = nullptr;
    CDirectDrawMgr* m_ddraw = nullptr;
    IRectCollector* m_rects = nullptr;
    PixelView m_screen;
    PixelView m_cover;
    std::function<void(bool)> m_swapEdit;
    std::unique_ptr<CD3DPresenter> m_presenter;
    Size m_screenSize;
    DisplayMode m_desktopMode;
};

}  // namespace platform
