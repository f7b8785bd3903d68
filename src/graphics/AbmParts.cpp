/*
 * Turns a part file into decoded blocks, one rectangle per part and two sets of derived pictures.
 * The frame table gives the counts and offsets, and a single pass then decodes each block and
 * moves on to the next part when the key changes. Rectangles are checked only after that pass,
 * since a later block can still replace a part's rectangle. The copying and clearing loops do no
 * bounds checks of their own and depend on those tests.
 */
#include "graphics/AbmParts.h"

#include <cstring>

#include "graphics/AbmCoding.h"

#include "platform/ByteReader.h"

using platform::ByteReader;

namespace {

// Four 4-byte integers and the one-byte key: 4 x 4 + 1.
constexpr size_t kBlockHeader = 17;

// Only outer's size counts, its x and y are ignored. The sums are 64-bit because x near the int32
// limit plus w would overflow. Touching the edge is allowed: x 8, w 2 fits a width of 10.
bool Inside(const AbmRect& r, const AbmRect& outer) {
    return r.x >= 0 && r.y >= 0 && r.w >= 0 && r.h >= 0 && static_cast<int64_t>(r.x) + r.w <= outer.w &&
           static_cast<int64_t>(r.y) + r.h <= outer.h;
}

}  // namespace

bool DecodeAbmParts(std::span<const std::byte> file, AbmPartImage& out) {
    auto table = ReadAbmFrameTable(file);
    if (!table || table->frameCount == 0 || table->sequenceCount == 0) return false;
    auto sequences = ReadSequences(table->sequenceTable, table->sequenceCount, table->frameCount);
    if (!sequences) return false;

    AbmPartImage img;
    img.partCount = table->sequenceCount;
    img.blockCount = table->frameCount;
    img.sequences = std::move(*sequences);
    img.sequenceTable = table->sequenceTable;
    img.partRects.assign(img.partCount, AbmRect{});
    img.blocks.resize(img.blockCount);

    uint64_t totalPixels = 0;
    size_t part = 0;
    for (size_t i = 0; i < img.blockCount; ++i) {
        const uint32_t off = table->offsets[i];
        // The offset is compared first because file.size() - off is unsigned and would wrap to a
        // huge value.
        if (off > file.size() || file.size() - off < kBlockHeader) return false;
        AbmBlock& b = img.blocks[i];
        ByteReader head{file.subspan(off, kBlockHeader)};
        b.rect.x = head.I32();
        b.rect.y = head.I32();
        b.rect.w = head.I32();
        b.rect.h = head.I32();
        b.key = head.U8();
        if (b.rect.w <= 0 || b.rect.h <= 0 || !AbmSizeOk(b.rect.w, static_cast<uint32_t>(b.rect.h))) return false;
        const size_t pixels = static_cast<size_t>(b.rect.w) * static_cast<size_t>(b.rect.h);
        totalPixels += pixels;
        // The running total is tested before the resize, so many acceptable blocks cannot together
        // claim more memory than the limit.
        if (totalPixels > kAbmMaxPixels) return false;
        // The part number advances only when the key changes, thanks to the short-circuit. Keys 5,
        // 5, 7, 5 give parts 0, 0, 1, 2: a key that returns opens a new part.
        if (i > 0 && b.key != img.blocks[i - 1].key && ++part >= img.partCount) return false;
        b.pixels.resize(pixels * 4);
        if (!DecodeChannelCoding(file.subspan(off + kBlockHeader), b.pixels.data(), pixels)) return false;
        img.partRects[part] = b.rect;
    }

    // Part rectangles are coordinates inside the base pictures.
    const AbmRect base{0, 0, img.blocks[0].rect.w, img.blocks[0].rect.h};
    // Part 3 is included here, as its rest picture is also copied out of block 0.
    for (size_t p = 1; p < img.partCount; ++p)
        if (!Inside(img.partRects[p], base)) return false;
    for (uint16_t b : img.sequences[0].frames) {
        // A listed base picture may differ in size from block 0, so each is tested against its
        // own. Part 3 is exempt because it is never cleared.
        const AbmRect whole{0, 0, img.blocks[b].rect.w, img.blocks[b].rect.h};
        for (size_t p = 1; p < img.partCount; ++p)
            if (p != 3 && !Inside(img.partRects[p], whole)) return false;
    }

    // Rest pictures: block 0 inside each part's rectangle.
    img.restPictures.resize(img.partCount - 1u);
    // Must run before the clearing below: block 0 may itself be listed in sequence 0, and its
    // pixels under the parts would already be zero.
    for (size_t p = 1; p < img.partCount; ++p) {
        const AbmRect& r = img.partRects[p];
        auto& rest = img.restPictures[p - 1];
        rest.resize(static_cast<size_t>(r.w) * static_cast<size_t>(r.h) * 4);
        for (int32_t y = 0; y < r.h; ++y)
            std::memcpy(rest.data() + static_cast<size_t>(y) * r.w * 4,
                        img.blocks[0].pixels.data() + (static_cast<size_t>(r.y + y) * base.w + r.x) * 4,
                        static_cast<size_t>(r.w) * 4);
    }

    // Cut-outs: holes in the base pictures where the animated parts are drawn; part 3 stays.
    for (uint16_t b : img.sequences[0].frames) {
        AbmBlock& block = img.blocks[b];
        for (size_t p = 1; p < img.partCount; ++p) {
            if (p == 3) continue;
            const AbmRect& r = img.partRects[p];
            // Rows are addressed in the whole picture: in one 100 wide, a part at x 10, y 5 has
            // its first row at byte (5 x 100 + 10) x 4 = 2040.
            for (int32_t y = 0; y < r.h; ++y)
                std::memset(block.pixels.data() + (static_cast<size_t>(r.y + y) * block.rect.w + r.x) * 4, 0,
                            static_cast<size_t>(r.w) * 4);
        }
    }
    // The caller's image is replaced only on full success. Its sequenceTable still points into the
    // file's bytes, which must outlive it.
    out = std::move(img);
    return true;
}
