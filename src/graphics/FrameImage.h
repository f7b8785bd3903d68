#pragma once
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "graphics/AbmParts.h"
#include "graphics/CBuffer.h"

// A decoded graphic file of any format as 32-bit pixels, used by the screens that show whole
// pictures, strips and part pictures themselves (the CG viewer, the heroine-parameter screen).
class CFrameImage {
public:
    CFrameImage() = default;
    CFrameImage(const CFrameImage&) = delete;
    CFrameImage& operator=(const CFrameImage&) = delete;

    // Decodes a whole file, taking over its bytes (they are freed when the call ends).
    //   8 and 24: format 24, one frame; -8 and 32: their codings; 1 and 3: the frames one below
    //   the other in the image; 2: the blocks, the part rectangles and the derived pictures in
    //   the part arrays, the image left zero; any other code: nothing decoded.
    // The image is set up anew (zeroed, with the MMX flag) when its size differs from the file's;
    // strips always set it up anew. Returns 1; 0 when the file does not decode, and then
    // everything stays as it was.
    int Decode(std::vector<std::byte> file, const int* pbUseMMX = nullptr);
    void FreeParts();
    void Release();
    // The count of sequence n, or 1 without a sequence table (0 when n lies past the table).
    uint16_t SequenceLength(size_t n) const;
    // The rectangle of part n of a part picture (format 2), else null.
    const AbmRect* PartHeader(size_t n) const;

    int m_nFormat = 0;
    CBuffer m_Image;
    std::vector<std::vector<uint8_t>> m_PartPixels;  // format 2: F block pictures, then S-1 rest pictures
    std::vector<AbmRect> m_PartRects;                // format 2: S rectangles
    std::vector<uint8_t> m_SequenceTable;
    uint16_t m_wFrameCount = 0;
    uint16_t m_wSequenceCount = 0;
};
