#include "graphics/RuleImage.h"

#include <cstring>
#include <vector>

#include "graphics/BmpDecode.h"
#include "graphics/CBuffer.h"

void DecodeRuleImage(std::span<const std::byte> file, const AbmHeader& h, uint8_t* dst, int dstW, int dstH) {
    if (h.width == dstW && h.rows() == static_cast<uint32_t>(dstH)) {
        DecodeBmp8(file, h, dst);
        return;
    }
    // StretchCopy reads its source bottom-up, as rule images are stored; a top-down file is
    // turned over first so that it comes out upright too.
    const size_t stride = BmpRowStride(h.width, 1);
    const auto* rows = reinterpret_cast<const uint8_t*>(file.data()) + h.offBits;
    std::vector<uint8_t> flipped;
    if (!h.bottomUp()) {
        flipped.resize(stride * h.rows());
        for (uint32_t y = 0; y < h.rows(); ++y)
            std::memcpy(flipped.data() + stride * (h.rows() - 1 - y), rows + stride * y, static_cast<size_t>(h.width));
        rows = flipped.data();
    }
    // The last stored row may lack its padding: a view needs whole rows, so copy when short.
    std::vector<uint8_t> whole;
    if (h.bottomUp() && file.size() - h.offBits < stride * h.rows()) {
        whole.assign(rows, rows + (file.size() - h.offBits));
        whole.resize(stride * h.rows());
        rows = whole.data();
    }
    CBuffer source, target;
    source.Attach(h.width, static_cast<int>(h.rows()), 8, const_cast<uint8_t*>(rows));
    target.Attach(dstW, dstH, 8, dst);
    CBuffer::StretchCopy(target, dstW, dstH, source, h.width, static_cast<int>(h.rows()));
}
