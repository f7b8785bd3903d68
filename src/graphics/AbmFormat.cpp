#include "graphics/AbmFormat.h"

std::optional<AbmHeader> ReadAbmHeader(std::span<const std::byte> file) {
    if (file.size() < kAbmPaletteOffset) return std::nullopt;
    AbmHeader h;
    h.offBits = AbmU32(file, 10);
    h.width = static_cast<int32_t>(AbmU32(file, 18));
    h.height = static_cast<int32_t>(AbmU32(file, 22));
    h.format = static_cast<int8_t>(std::to_integer<uint8_t>(file[28]));
    return h;
}

bool AbmSizeOk(int32_t width, uint32_t rows) {
    return width > 0 && rows > 0 && static_cast<uint64_t>(width) * rows <= kAbmMaxPixels;
}

bool AbmPictureSizeOk(int32_t width, uint32_t rows) {
    return AbmSizeOk(width, rows) && width <= INT16_MAX && rows <= static_cast<uint32_t>(INT16_MAX);
}

std::optional<AbmFrameTable> ReadAbmFrameTable(std::span<const std::byte> file) {
    if (file.size() < kAbmTableOffset) return std::nullopt;
    AbmFrameTable t;
    t.sequenceCount = AbmU16(file, 56);
    t.frameCount = AbmU16(file, 58);
    const uint32_t length = AbmU32(file, 62);
    const uint64_t tableEnd = kAbmTableOffset + 4ull * t.frameCount;
    if (tableEnd + length > file.size()) return std::nullopt;
    t.offsets.resize(t.frameCount);
    for (size_t i = 0; i < t.frameCount; ++i) t.offsets[i] = AbmU32(file, kAbmTableOffset + 4 * i);
    t.sequenceTable = file.subspan(static_cast<size_t>(tableEnd), length);
    return t;
}

std::optional<std::vector<GrpSequence>> ReadSequences(std::span<const std::byte> table, size_t count,
                                                      uint32_t limit) {
    std::vector<GrpSequence> out(count);
    size_t at = 0;
    for (size_t n = 0; n < count; ++n) {
        if (table.size() - at < 4) return std::nullopt;
        out[n].mode = std::to_integer<uint8_t>(table[at + 1]);
        const uint16_t c = AbmU16(table, at + 2);
        at += 4;
        if ((table.size() - at) / 2 < c) return std::nullopt;
        out[n].frames.resize(c);
        for (size_t k = 0; k < c; ++k) {
            out[n].frames[k] = AbmU16(table, at + 2 * k);
            if (out[n].frames[k] >= limit) return std::nullopt;
        }
        at += 2ull * c;
    }
    return out;
}

std::optional<uint16_t> SequenceCountAt(std::span<const std::byte> table, size_t n) {
    size_t at = 0;
    for (size_t i = 0;; ++i) {
        if (table.size() - at < 4) return std::nullopt;
        const uint16_t c = AbmU16(table, at + 2);
        if (i == n) return c;
        at += 4;
        if ((table.size() - at) / 2 < c) return std::nullopt;
        at += 2ull * c;
    }
}
