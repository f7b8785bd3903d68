#pragma once
#include "graphics/CDrawRect.h"

// A dirty-rectangle collector for one drawing scope: when it goes out of scope it publishes
// the union of what was added with one call of the update-rectangle handler.
class CUBitBlt final : public CDrawRect {
public:
    CUBitBlt() = default;
    ~CUBitBlt() override;
};
