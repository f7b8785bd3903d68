#pragma once
#include <cstdint>
#include <string_view>
#include <vector>

#include "platform/Geometry.h"
#include "platform/Msg.h"

namespace platform {

// A read-only view of 32-bit B, G, R, A pixels, rows top-down, pitch in bytes.
struct PixelView {
    const uint8_t* pixels = nullptr;
    int pitch = 0;
    int width = 0;
    int height = 0;
    bool IsValid() const { return pixels && width > 0 && height > 0 && pitch >= width * 4; }
};

// One display mode of the desktop's monitor.
struct DisplayMode {
    int w = 0;
    int h = 0;
    int bpp = 0;
    int refresh = 0;
    friend bool operator==(const DisplayMode&, const DisplayMode&) = default;
};

// Where the window's client area (the picture area, below the menu bar in the window mode)
// lies on the desktop, and its frame.
struct WindowPlacement {
    Rect client;
    bool captioned = true;  // title bar and borders (window mode) or borderless
    bool topmost = false;
    friend bool operator==(const WindowPlacement&, const WindowPlacement&) = default;
};

// How the stored 1280x720 picture is drawn into the client area: into dest, stretched with
// linear filtering or copied 1:1; everything outside dest is black. dirty is the part of the
// picture that changed since the last present (empty: everything); a back end whose window keeps
// its contents may redraw only that part.
struct PresentLayout {
    Rect dest;
    bool linear = false;
    Rect dirty;
    bool SamePlacement(const PresentLayout& o) const { return dest == o.dest && linear == o.linear; }
    friend bool operator==(const PresentLayout& a, const PresentLayout& b) { return a.SamePlacement(b); }
};

enum class PresentResult { Ok, Lost, NotReady };
enum class ShowCmd { Hide, Show, ShowNormal, ShowMaximized, Minimize, Restore };

// The window and picture back end: one top-level window with our own menu bar, its events
// translated into window messages, and a presenter that keeps the 1280x720 picture
// (changed rectangles are uploaded) and draws it into the client area.
// Used from the main thread only.
class IDisplay {
public:
    virtual ~IDisplay() = default;

    // Window.
    virtual bool OpenWindow(std::string_view titleSjis, const WindowPlacement& placement) = 0;
    virtual void CloseWindow() = 0;
    virtual bool IsWindowOpen() const = 0;
    virtual void SetTitle(std::string_view titleSjis) = 0;
    virtual void PlaceWindow(const WindowPlacement& placement) = 0;
    virtual void ShowWindow(ShowCmd cmd) = 0;
    virtual bool IsVisible() = 0;
    virtual bool IsMinimized() = 0;
    virtual void Raise() = 0;
    // Appends the translated messages of every pending event.
    virtual void PollEvents(std::vector<Msg>& out) = 0;

    // Desktop.
    virtual Size DesktopSize() = 0;
    virtual int DesktopBitsPerPixel() = 0;
    virtual std::vector<DisplayMode> ListDisplayModes() = 0;

    // Menu bar (items 112, 113, 111, 33001): a click on an enabled item posts WM_COMMAND.
    virtual void SetMenuShown(bool shown) = 0;
    virtual void EnableMenuItem(int id, bool enabled) = 0;

    // Picture.
    virtual bool CreatePresenter() = 0;
    virtual void ReleasePresenter() = 0;
    virtual bool IsPresenterReady() const = 0;
    // Copies srcRect of src into the stored picture at dst (already clipped by the caller).
    virtual bool UploadPicture(const PixelView& src, const Rect& srcRect, Point dst) = 0;
    virtual PresentResult Present(const PresentLayout& layout) = 0;
    // Rebuilds what the renderer lost; the stored picture must be uploaded again afterwards.
    virtual bool ResetPresenter() = 0;
    // The stored picture as last uploaded (invalid without a presenter), and the layout of the
    // last present (an empty dest before the first), for drawing over what the window shows.
    virtual PixelView StoredPicture() const = 0;
    virtual PresentLayout LastLayout() const = 0;
};

IDisplay& Display();  // aborts when unset

}  // namespace platform
