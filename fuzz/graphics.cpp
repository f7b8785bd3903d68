// Runs the input through every decoder of the graphic loader: LoadGraphic as a picture, as a
// rule image and as true colour (twice, so buffer reuse is exercised), the packed variant, the
// frame image and DecodeAbm.
#include <vector>

#include "graphics/AbmDecode.h"
#include "graphics/AbmFormat.h"
#include "graphics/CBuffer.h"
#include "graphics/FrameImage.h"
#include "graphics/engine/GrpFileRead.h"
#include "graphics/engine/GrpImage.h"
#include "graphics/engine/LoadGraphic.h"
#include "support/FuzzInput.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static testing_support::FuzzInput input;
    input.Next(data, size);
    GrpImage img;
    LoadGraphic(img, "input", 0, nullptr, 0, 0);
    LoadGraphic(img, "input", 0, nullptr, 0, 0);
    LoadGraphic(img, "input", 0, nullptr, 0, 1);
    LoadGraphic(img, "input.msk", kGrpKindRule, nullptr, 0, 0);

    const std::span<const std::byte> bytes(reinterpret_cast<const std::byte*>(data), size);
    std::vector<std::byte> plain;
    if (UnpackGraphic(bytes, &plain)) {
        CFrameImage packed;
        packed.Decode(plain);
    }
    CFrameImage frame;
    frame.Decode(std::vector<std::byte>(bytes.begin(), bytes.end()));
    frame.SequenceLength(1);
    frame.PartHeader(1);
    if (auto h = ReadAbmHeader(bytes); h && AbmSizeOk(h->width, h->rows()) && h->width * h->rows() <= (1u << 20)) {
        CBuffer dst;
        if (dst.Create(CBuffer::kKindHeap, h->width, static_cast<int>(h->rows()), nullptr) == CBuffer::kOk)
            DecodeAbm(bytes, dst);
    }
    return 0;
}
