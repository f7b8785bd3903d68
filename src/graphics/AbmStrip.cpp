/*
 * Loads a strip in two steps: the first checks sizes, table and sequences, and the second decodes
 * the frames into memory the caller provides. The caller can size that memory from the frame count
 * the first step returns.
 */
#include "graphics/AbmStrip.h"

#include "graphics/AbmCoding.h"
#include "graphics/BmpDecode.h"

std::optional<AbmStrip> ReadAbmStrip(std::span<const std::byte> file, const AbmHeader& h) {
    if (!AbmSizeOk(h.width, h.rows())) return std::nullopt;
    auto table = ReadAbmFrameTable(file);
    if (!table || table->frameCount == 0) return std::nullopt;
    // Widened to 64 bits before multiplying, so a large total is not cut to 32 bits and let
    // through.
    if (static_cast<uint64_t>(h.width) * h.rows() * table->frameCount > kAbmMaxPixels) return std::nullopt;
    auto sequences = ReadSequences(table->sequenceTable, table->sequenceCount, table->frameCount);
    if (!sequences) return std::nullopt;
    return AbmStrip{std::move(*table), std::move(*sequences)};
}

// Expects the strip read from this same file and header. On failure, frames decoded earlier remain
// in dst.
bool DecodeAbmStrip(std::span<const std::byte> file, const AbmHeader& h, const AbmStrip& strip, uint8_t* dst) {
    const size_t pixels = static_cast<size_t>(h.width) * h.rows();
    for (size_t i = 0; i < strip.table.frameCount; ++i) {
        const uint32_t off = strip.table.offsets[i];
        if (off > file.size()) return false;
        // The span runs to the end of the file, not to the next frame's offset, so a frame's data
        // has no other upper bound.
        const auto data = file.subspan(off);
        // Frames are packed without gaps: at 10 x 4 pixels each takes 160 bytes, and frame 2
        // starts at byte 320.
        uint8_t* frame = dst + i * pixels * 4;
        const bool ok = (i == 0 && h.format == ABM_STRIP1) ? DecodeRawBgr(data, frame, pixels)
                                                            : DecodeChannelCoding(data, frame, pixels);
        if (!ok) return false;
    }
    return true;
}
