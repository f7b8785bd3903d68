#pragma once
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

// The records of "readal.dat": key "file,label,subpos", type word ('%'), highest line read;
// the file ends with one zero word. An empty file holds no marks.
struct ReadMarkRecord {
    std::string key;  // Shift-JIS
    int32_t line = 0;

    bool operator==(const ReadMarkRecord&) const = default;
};

// The block a writer of the whole block fills (zero after the end word).
constexpr size_t kReadMarkBlockSize = 262144;

// A record with an empty key cannot be stored (it would read as the end word and hide every
// record after it): it is left out.
std::vector<std::byte> EncodeReadMarks(std::span<const ReadMarkRecord> records);
// The records up to the zero word. nullopt when the file is damaged: a record cut short, a key
// with a control byte or whose padding is not zero, a type word other than '%', no end word, or bytes after it (other
// than the zeros of a whole 262,144-byte block).
std::optional<std::vector<ReadMarkRecord>> DecodeReadMarks(std::span<const std::byte> data);
