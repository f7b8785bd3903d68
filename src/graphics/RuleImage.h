#pragma once
#include <cstddef>
#include <cstdint>
#include <span>

#include "graphics/AbmFormat.h"

// Rule images (transition masks): 8-bit pictures whose index values are the mask levels.
// The mask is always dstW x dstH (1280x720) top-down: a picture of that size is copied
// upright, one of another size is stretched (nearest neighbour) over the whole mask.
// The caller has checked that the rows lie inside the file (BmpRowsLength).
void DecodeRuleImage(std::span<const std::byte> file, const AbmHeader& h, uint8_t* dst, int dstW, int dstH);
