/*
 * Releases a record's part buffers and states, and looks up part rectangles with bounds checks.
 */
#include "graphics/engine/GrpImage.h"

// Swapping with an empty temporary frees the capacity, which clear() would keep.
void FreePartPixels(GrpImage& image) { std::vector<std::vector<uint8_t>>().swap(image.partBuffers); }

void FreePartStates(GrpImage& image) { std::vector<GrpPartState>().swap(image.partStates); }

const AbmRect* PartRect(const GrpImage& image, size_t n) {
    if (image.format != ABM_PARTS || n >= image.sequenceCount || n >= image.partStates.size()) return nullptr;
    return &image.partStates[n].rect;
}
