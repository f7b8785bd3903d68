#pragma once
#include <cstdint>
#include <vector>

// The lip-sync state of the current voice: its mouth data and the clock value at which it
// started; the sprite part animation reads both. The three constant words of the record
// are kept for whoever reads them by position.
struct CCharaCheck {
    std::vector<uint8_t> data;
    uint32_t startTime = 0;
    int32_t word2 = 4;
    int32_t word3 = 8;
    int32_t word4 = 12;
};
