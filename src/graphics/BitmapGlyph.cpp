/*
 * Composes a shadowed glyph from an 8-bit resource picture. The pixels pass from an upright grey
 * plane through a stretched copy into a 32-bit composition, which is converted to 24 bits at the
 * end. That conversion is the only write to the caller's surface, so every early return leaves it
 * untouched.
 */
#include "graphics/BitmapGlyph.h"

#include <cstring>
#include <vector>

#include "graphics/BitmapResource.h"
#include "graphics/CBuffer.h"
#include "graphics/MmxFlag.h"

bool DrawPictureGlyph(std::string_view resourceName, int size, uint8_t* work24, int stride, int workSize) {
    CBuffer dib;
    if (!dib.AttachPackedDib(FindBitmapResource(resourceName)) || dib.Header().biBitCount != 8 || dib.Width() <= 0)
        return false;
    // The glyph is composed in picture coordinates, top row first; a bottom-up resource is
    // turned upright here so that its shadow falls like that of text.
    const int w = dib.Width(), h = dib.Height(), planeStride = (w + 3) & ~3;
    // Rows are padded to a multiple of 4 bytes, so a width of 10 takes 12.
    std::vector<uint8_t> plane(static_cast<size_t>(planeStride) * h);
    const bool bottomUp = dib.Header().biHeight < 0;  // the view negates the stored height
    for (int y = 0; y < h; ++y)
        std::memcpy(plane.data() + static_cast<size_t>(y) * planeStride, dib.Row(bottomUp ? h - 1 - y : y), w);
    CBuffer grey;
    grey.Attach(w, h, 8, plane.data());

    CBuffer copy, composition;
    if (copy.Create(CBuffer::kKindHeap, workSize, workSize, GetProcessMmxFlag()) != CBuffer::kOk ||
        composition.Create(CBuffer::kKindHeap, workSize, workSize, GetProcessMmxFlag()) != CBuffer::kOk)
        return false;
    CBuffer::StretchBlend(0, copy, size, size, grey, w, h, 0.5f);
    // The blit clips the negative start and moves the source along: destination column 0 shows
    // column 2 of the copy, and the width shrinks by 2.
    CBuffer::AlphaBlt32(composition, -2, 0, workSize, workSize, copy, 0, 0);
    CBuffer::AlphaBlt32(composition, 0, -2, workSize, workSize, copy, 0, 0);
    // The same buffer is reused for the full-bright picture, so both shadow blits must be finished
    // by now.
    CBuffer::StretchBlend(0, copy, size, size, grey, w, h, 1.0f);
    CBuffer::AlphaBlt32(composition, 0, 0, workSize, workSize, copy, 0, 0);

    CBuffer work;
    work.Attach(workSize, workSize, 24, work24);
    if (work.Stride() != stride) return false;
    CBuffer::Convert32To24(composition, workSize, workSize, work);
    return true;
}
