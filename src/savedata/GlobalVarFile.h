#pragma once
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

// The records of "global.dat": one per global variable in list order, then the end word "RF".
struct GlobalVarRecord {
    std::string name;  // Shift-JIS
    char type = '%';   // '%', '!', '$'; any other type is stored without a value
    int32_t intValue = 0;
    float floatValue = 0.0f;
    std::string text;

    bool operator==(const GlobalVarRecord&) const = default;
};

// Each name byte is stored minus this constant (modulo 256). Not 0, so the shifted terminator
// is never a zero byte and no name (not even "RF") reads as the end word.
constexpr unsigned char kGlobalNameShift = 0x3D;
// The end word: 'R', 'F', 0, 0.
constexpr uint32_t kGlobalEndWord = 0x00004652u;
// The block a writer of the whole block fills (zero after the end word).
constexpr size_t kGlobalBlockSize = 65536;

std::vector<std::byte> EncodeGlobalVars(std::span<const GlobalVarRecord> records);
// The records up to the end word. nullopt when the file is damaged: a record cut short, a
// name with a control byte, padding that is not zero, a type word that is no sign-extended character, no end word, or
// bytes after it (other than the zeros of a whole 65,536-byte block).
std::optional<std::vector<GlobalVarRecord>> DecodeGlobalVars(std::span<const std::byte> data);
