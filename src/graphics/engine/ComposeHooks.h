#pragma once
#include <cstddef>
#include <string_view>

#include "graphics/BitmapInfoHeader.h"

class CBuffer;
struct GrpImage;
struct VirtualScreen;

// One script button as the composition sees it: its picture (three cells stacked: normal,
// hover, pressed; current cell 3 hides it), the caption's offset from its corner and the
// caption (Shift-JIS, empty for none).
struct SceneButton {
    GrpImage* image = nullptr;
    int captionX = 0;
    int captionY = 0;
    std::string_view caption;
};

// What sprite drawing and the scene composition reach in subsystems that own the work: the
// screen-wave kind, the weather particles and the filter overlay, the animated images, the
// script buttons and the text colours. Their owners set the hooks; unset hooks stand for an
// idle subsystem (no wave kind but 0, particles and overlay off, no buttons, white text without
// outline) and animated images draw their first frame. ResetComposeHooks clears them.
struct ComposeHooks {
    int (*screenPassKind)() = nullptr;  // 0, 1 or 2

    int (*particleState)() = nullptr;  // state words, 0 = off
    int (*overlayState)() = nullptr;
    void (*particleFrame)(CBuffer& screenView, int advance) = nullptr;
    void (*overlayDraw)(CBuffer& screenView, int advance) = nullptr;
    void (*switchOverlayOff)() = nullptr;  // state word of the overlay := 0

    void (*drawStripFrame1)(GrpImage& image, int x, int y, VirtualScreen* target) = nullptr;
    void (*drawStripFrame3)(GrpImage& image, int x, int y, VirtualScreen* target, int alpha) = nullptr;
    void (*drawPartAnimation)(VirtualScreen* target, GrpImage& image, int x, int y, int alpha) = nullptr;

    size_t (*buttonCount)() = nullptr;
    SceneButton (*buttonAt)(size_t index) = nullptr;

    COLORREF (*textFill)() = nullptr;     // 0x00BBGGRR
    COLORREF (*textOutline)() = nullptr;  // top byte the outline width in pixels
};

extern ComposeHooks g_ComposeHooks;
void ResetComposeHooks();
