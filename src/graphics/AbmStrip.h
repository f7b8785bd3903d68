#pragma once
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "graphics/AbmFormat.h"

// Strips (formats 1 and 3): F frames of width x |height| one after the other. Format 1 stores
// frame 0 as raw B, G, R rows, every other frame (and every frame of format 3) in the channel
// coding; each frame begins at its offset in the table.
struct AbmStrip {
    AbmFrameTable table;
    std::vector<GrpSequence> sequences;  // S records, every frame number below F
};

// The table and the S sequences; nullopt when the table, a sequence or a frame number does not
// fit, when F is 0, or when the frames would be too large.
std::optional<AbmStrip> ReadAbmStrip(std::span<const std::byte> file, const AbmHeader& h);

// Decodes the F frames into dst (F x width x |height| B, G, R, A pixels); false when a frame's
// offset or coding lies past the end of the file.
bool DecodeAbmStrip(std::span<const std::byte> file, const AbmHeader& h, const AbmStrip& strip, uint8_t* dst);
