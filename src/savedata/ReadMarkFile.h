#pragma once
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

// The records of "readal.dat": key "file,label,subpos", type word ('%'), highest line read;
// the file ends with one zero word.
struct ReadMarkRecord {
    std::string key;  // Shift-JIS
    int32_t line = 0;
};

std::vector<std::byte> EncodeReadMarks(std::span<const ReadMarkRecord> records);
// Reads records up to a zero word or the end of the data; a record cut short ends the reading,
// the whole ones before it are kept.
std::vector<ReadMarkRecord> DecodeReadMarks(std::span<const std::byte> data);
