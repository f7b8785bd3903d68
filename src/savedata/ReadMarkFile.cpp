/*
 * Stores the read marks as key, type word and line, and reads them back. The list has no count: a
 * zero word ends it, and decoding looks for that word before each record.
 */
#include "savedata/ReadMarkFile.h"

#include "savedata/SaveWords.h"

namespace {
constexpr uint32_t kMarkType = '%';
}

std::vector<std::byte> EncodeReadMarks(std::span<const ReadMarkRecord> records) {
    SaveWordWriter w;
    for (const auto& r : records) {
        if (r.key.empty()) continue;
        w.PutString(r.key);
        w.PutWord(kMarkType);
        w.PutWord(static_cast<uint32_t>(r.line));
    }
    w.PutWord(0);
    return w.Bytes();
}

std::optional<std::vector<ReadMarkRecord>> DecodeReadMarks(std::span<const std::byte> data) {
    std::vector<ReadMarkRecord> out;
    if (data.empty()) return out;
    SaveWordReader r(data);
    for (;;) {
        uint32_t word = 0;
        if (!r.PeekWord(&word)) return std::nullopt;  // the end word is missing
        if (word == 0) {
            r.SeekTo(r.Pos() + 4);
            if (!r.OnlyBlockPaddingLeft(kReadMarkBlockSize)) return std::nullopt;
            return out;
        }
        // With its padding zero, a key that starts a non-zero word is never empty.
        ReadMarkRecord rec;
        uint32_t type = 0, line = 0;
        // The reads stand in the order the fields are stored, since each one moves the cursor; the
        // first check that fails ends the whole decode.
        if (!r.GetString(&rec.key) || !HasNoControlByte(rec.key) || !r.GetWord(&type) || type != kMarkType ||
            !r.GetWord(&line))
            return std::nullopt;
        rec.line = static_cast<int32_t>(line);
        out.push_back(std::move(rec));
    }
}
