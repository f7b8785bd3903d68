#pragma once
#include <cstdint>

// Where VS_Present copies a rectangle of the current screen: the window's picture (the
// library's target) or another target handed in. The display layer implements it.
class IVsPresentTarget {
public:
    virtual ~IVsPresentTarget() = default;
    // Copies w x h pixels (both above 0) of a 32-bit top-down picture whose rows lie stride
    // bytes apart, from (srcX, srcY) of the picture to (dstX, dstY) of the target.
    virtual void BitBlt(int dstX, int dstY, int w, int h, const uint8_t* pixels, int stride, int srcX, int srcY) = 0;
};
