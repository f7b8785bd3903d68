/*
 * Parses the headers, frame table and sequence records that the graphic decoders rely on.
 * ReadAbmFrameTable cuts the raw sequence table out of the file, and ReadSequences or
 * SequenceCountAt then walk its variable-length records. The table is a view into the file's
 * bytes, so those must outlive it.
 */
#include "graphics/AbmFormat.h"

#include "platform/ByteReader.h"

using platform::ByteReader;

std::optional<AbmHeader> ReadAbmHeader(std::span<const std::byte> file) {
    if (file.size() < kAbmPaletteOffset) return std::nullopt;
    AbmHeader h;
    h.offBits = ByteReader::U32At(file, 10).value_or(0);
    h.width = static_cast<int32_t>(ByteReader::U32At(file, 18).value_or(0));
    h.height = static_cast<int32_t>(ByteReader::U32At(file, 22).value_or(0));
    // The signed cast makes a stored byte of 0xF8 the format -8.
    h.format = static_cast<int8_t>(std::to_integer<uint8_t>(file[28]));
    return h;
}

bool AbmSizeOk(int32_t width, uint32_t rows) {
    // The product is taken in 64 bits, because two 32-bit sides could wrap round and pass the
    // limit.
    return width > 0 && rows > 0 && static_cast<uint64_t>(width) * rows <= kAbmMaxPixels;
}

bool AbmPictureSizeOk(int32_t width, uint32_t rows) {
    return AbmSizeOk(width, rows) && width <= INT16_MAX && rows <= static_cast<uint32_t>(INT16_MAX);
}

std::optional<AbmFrameTable> ReadAbmFrameTable(std::span<const std::byte> file) {
    if (file.size() < kAbmTableOffset) return std::nullopt;
    AbmFrameTable t;
    t.sequenceCount = ByteReader::U16At(file, 56).value_or(0);
    t.frameCount = ByteReader::U16At(file, 58).value_or(0);
    const uint32_t length = ByteReader::U32At(file, 62).value_or(0);
    // Each offset takes 4 bytes: with 3 frames the sequence table starts at 66 + 12 = 78.
    const uint64_t tableEnd = kAbmTableOffset + 4ull * t.frameCount;
    if (tableEnd + length > file.size()) return std::nullopt;
    t.offsets.resize(t.frameCount);
    for (size_t i = 0; i < t.frameCount; ++i)
        t.offsets[i] = ByteReader::U32At(file, kAbmTableOffset + 4 * i).value_or(0);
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
        const uint16_t c = ByteReader::U16At(table, at + 2).value_or(0);
        at += 4;
        // Dividing the remaining bytes avoids multiplying the count; an odd byte left over does
        // not count as a frame.
        if ((table.size() - at) / 2 < c) return std::nullopt;
        out[n].frames.resize(c);
        for (size_t k = 0; k < c; ++k) {
            out[n].frames[k] = ByteReader::U16At(table, at + 2 * k).value_or(0);
            if (out[n].frames[k] >= limit) return std::nullopt;
        }
        // A record with 2 frames takes 4 + 2 * 2 = 8 bytes in all.
        at += 2ull * c;
    }
    return out;
}

std::optional<uint16_t> SequenceCountAt(std::span<const std::byte> table, size_t n) {
    size_t at = 0;
    for (size_t i = 0;; ++i) {
        if (table.size() - at < 4) return std::nullopt;
        const uint16_t c = ByteReader::U16At(table, at + 2).value_or(0);
        // n counts from 0. For record n itself only the four leading bytes must be present; the
        // frames of the records before it are checked because they have to be skipped.
        if (i == n) return c;
        at += 4;
        if ((table.size() - at) / 2 < c) return std::nullopt;
        at += 2ull * c;
    }
}
