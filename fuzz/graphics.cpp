// Runs the input through every decoder of the graphic loader. The first byte chooses the path:
// even, the rest is a plain graphic file (LoadGraphic as a picture, as true colour twice, so
// buffer reuse is exercised, and as a rule image; the frame image; DecodeAbm); odd, the rest
// is a packed ".cmp" file, found and unpacked by LoadGraphic and read as a frame image.
#include <vector>

#include "graphics/AbmDecode.h"
#include "graphics/AbmFormat.h"
#include "graphics/CBuffer.h"
#include "graphics/FrameImage.h"
#include "graphics/engine/GrpFileRead.h"
#include "graphics/engine/GrpImage.h"
#include "graphics/engine/HuffDecode.h"
#include "graphics/engine/LoadGraphic.h"
#include "support/FuzzInput.h"

namespace {
// A packed file may rightly declare up to the file cap (one leaf yields any length from no
// bits); beyond the largest seed picture that only costs time.
constexpr uint32_t kPackedFuzzCap = 1u << 22;
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static testing_support::FuzzInput input;
    if (size == 0) return 0;
    const bool packed = data[0] & 1;
    ++data;
    --size;
    testing_support::OneFileSystem& fs = input.Next(data, size);
    const std::span<const std::byte> bytes = testing_support::Bytes(data, size);
    GrpImage img;
    if (packed) {
        if (HuffYieldableLength(bytes) > kPackedFuzzCap) return 0;
        fs.OnlyFor(".cmp");
        LoadGraphic(img, "input", 0, nullptr, 0, 0);
        fs.OnlyFor("");
        std::vector<std::byte> plain;
        if (UnpackGraphic(bytes, &plain)) {
            CFrameImage frame;
            frame.Decode(plain);
        }
        return 0;
    }
    LoadGraphic(img, "input", 0, nullptr, 0, 1);
    LoadGraphic(img, "input", 0, nullptr, 0, 1);
    LoadGraphic(img, "input", 0, nullptr, 0, 0);
    LoadGraphic(img, "input.msk", kGrpKindRule, nullptr, 0, 0);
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
