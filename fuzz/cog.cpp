// Loads the input as a voice's ".cog" lip-sync data, as the voice opener does for a loose file,
// and asks the silence test at the clock values around every word of the data and past its end.
#include <cstring>

#include "sound/CharaCheck.h"
#include "support/FuzzInput.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static testing_support::FuzzInput input;
    input.Next(data, size);
    CCharaCheck charaCheck;
    if (LoadWholeFile("mwd0001.cog", nullptr, "cv\\mwd0001.cog", charaCheck) != 1) return 0;
    if (charaCheck.data.size() != size) __builtin_trap();
    volatile bool sink = false;
    for (size_t at = 0; at + 4 <= size && at < 4096; at += 4) {
        uint32_t word;
        std::memcpy(&word, data + at, 4);
        for (uint32_t elapsed : {word - 1, word, word + 1}) sink = sink ^ LipSyncSilent(charaCheck.data, elapsed);
    }
    for (uint32_t elapsed : {0u, 1u, 0x7FFFFFFFu, 0xFFFFFFFEu, 0xFFFFFFFFu})
        sink = sink ^ LipSyncSilent(charaCheck.data, elapsed);
    return 0;
}
