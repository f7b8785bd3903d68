#pragma once
#include <span>
#include <vector>

#include "platform/Display.h"
#include "platform/Geometry.h"

namespace platform {

// The values of the display mode g_nScreenMode.
enum ScreenMode : int {
    SCREEN_WINDOW = 0,         // 1280x720 client area in a captioned window with the menu bar
    SCREEN_FULL_SCALED = 1,    // borderless over the desktop, picture stretched to the largest 16:9 rectangle
    SCREEN_FULL_CENTERED = 2,  // borderless over the desktop, picture unscaled at the centre
};

// The largest 16:9 rectangle that fits a W x H desktop, centred: the picture fills the width
// (bars above and below) unless the desktop is 16:9 or wider (bars left and right, or none).
Rect LetterboxRect(int desktopW, int desktopH);

// How client coordinates map to the 1280x720 picture in one display mode. In the scaled mode
// dest is the letterbox rectangle; in the centred mode offset is the picture's top-left corner.
struct ScreenMapping {
    int mode = SCREEN_WINDOW;
    Rect dest{0, 0, kVirtualW, kVirtualH};
    Point offset;
};

// Integer arithmetic, quotients truncated toward zero. A mapping with an empty destination
// leaves the point unchanged rather than divide by zero.
Point ClientToVirtual(Point client, const ScreenMapping& m);
Point VirtualToClient(Point virt, const ScreenMapping& m);

// The black bars outside the picture in a client area of the given size: disjoint rectangles
// that together with the picture rectangle cover the whole area. None in the window mode.
std::vector<Rect> BorderRects(const Rect& picture, Size client);

// The display-mode list: modes of the desktop's bit depth, at least 1280x720, not taller than
// wide, each size once, sorted by width and then height.
std::vector<DisplayMode> FilterAndSortModes(std::span<const DisplayMode> all, int desktopBpp);

}  // namespace platform
