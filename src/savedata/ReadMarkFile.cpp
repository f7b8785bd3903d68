/*
 * Stores read marks as a key string, a type word and a line number each, closed by a zero word.
 * The decoder takes the fields in the same order and adds a record only when all three were read;
 * the type word is passed over without a check.
 */
#include "savedata/ReadMarkFile.h"

#include "savedata/SaveWords.h"

std::vector<std::byte> EncodeReadMarks(std::span<const ReadMarkRecord> records) {
    SaveWordWriter w;
    for (const auto& r : records) {
        w.PutString(r.key);
        w.PutWord(static_cast<uint32_t>('%'));
        w.PutWord(static_cast<uint32_t>(r.line));
    }
    w.PutWord(0);
    return w.Bytes();
}

std::vector<ReadMarkRecord> DecodeReadMarks(std::span<const std::byte> data) {
    std::vector<ReadMarkRecord> out;
    SaveWordReader r(data);
    for (;;) {
        uint32_t word = 0;
        if (!r.PeekWord(&word) || word == 0) break;
        ReadMarkRecord rec;
        uint32_t type = 0, line = 0;
        if (!r.GetString(&rec.key) || !r.GetWord(&type) || !r.GetWord(&line)) break;
        rec.line = static_cast<int32_t>(line);
        out.push_back(std::move(rec));
    }
    return out;
}
