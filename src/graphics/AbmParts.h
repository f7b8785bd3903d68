#pragma once
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "graphics/AbmFormat.h"

// Part images (format 2): F blocks, each a record {i32 x, y, w, h; u8 key; the channel coding of
// w x h pixels}. Blocks belong to parts in file order: block 0 starts part 0 (the base, whose
// blocks are whole pictures), and each block whose key differs from the one before starts the
// next part. A part's rectangle is that of its last block. Sequence 0 lists the base pictures,
// sequence p animates part p.

struct AbmRect {
    int32_t x = 0, y = 0, w = 0, h = 0;
};

struct AbmBlock {
    AbmRect rect;
    uint8_t key = 0;
    std::vector<uint8_t> pixels;  // w x h B, G, R, A
};

struct AbmPartImage {
    uint16_t partCount = 0;   // S
    uint16_t blockCount = 0;  // F
    std::vector<AbmBlock> blocks;
    std::vector<AbmRect> partRects;                 // S rectangles (parts without blocks: empty)
    std::vector<std::vector<uint8_t>> restPictures; // parts 1 to S-1: block 0 inside the part
    std::vector<GrpSequence> sequences;             // S records, every block number below F
    std::span<const std::byte> sequenceTable;       // the raw table inside the file
};

// Decodes the blocks, assigns the parts, and builds the derived pictures in order: the rest
// pictures, then the cut-outs (each part but part 3 cleared to zero inside every base picture
// listed in sequence 0). False on any table, offset, run, key group, rectangle or block number
// beyond what the file or the pictures hold.
bool DecodeAbmParts(std::span<const std::byte> file, AbmPartImage& out);
