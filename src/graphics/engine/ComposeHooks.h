#pragma once
#include "graphics/BitmapInfoHeader.h"

class CBuffer;
struct GrpImage;
struct VirtualScreen;

// What sprite drawing and the scene composition reach in subsystems that own the work: the
// screen-wave kind, the weather particles and the filter overlay, the animated images and the
// text colours. Their owners set the hooks; unset hooks stand for an idle subsystem (no wave
// kind but 0, particles and overlay off, white text without outline) and animated images draw
// their first frame. ResetComposeHooks clears them.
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

    COLORREF (*textFill)() = nullptr;     // 0x00BBGGRR
    COLORREF (*textOutline)() = nullptr;  // top byte the outline width in pixels
};

extern ComposeHooks g_ComposeHooks;
void ResetComposeHooks();
