#pragma once
#include <cstddef>
#include <cstdint>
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
};

// Each name byte is stored minus this constant (modulo 256). Not 0, so the shifted terminator
// is never a zero byte and no name (not even "RF") reads as the end word.
constexpr unsigned char kGlobalNameShift = 0x3D;
// The end word: 'R', 'F', 0, 0.
constexpr uint32_t kGlobalEndWord = 0x00004652u;

std::vector<std::byte> EncodeGlobalVars(std::span<const GlobalVarRecord> records);
// Reads records up to the end word or the end of the data; a record cut short is dropped with
// everything after it, the whole ones before it are kept.
std::vector<GlobalVarRecord> DecodeGlobalVars(std::span<const std::byte> data);
