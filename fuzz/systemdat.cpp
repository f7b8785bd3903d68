// Loads the input as "system.dat" into the live settings; the settings written back must read
// as the same file again.
#include <vector>

#include "savedata/DataFiles.h"
#include "savedata/Settings.h"
#include "savedata/SystemData.h"
#include "support/FuzzInput.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static testing_support::FuzzInput input;
    input.Next(data, size);
    ResetSettings();
    ResetDataFiles();
    LoadSystemData();
    const std::vector<std::byte> written = BuildSystemData();
    if (written.size() != kSystemDataSize) __builtin_trap();
    if (!ParseSystemData(written)) __builtin_trap();
    if (BuildSystemData() != written) __builtin_trap();
    ResetSettings();
    ResetDataFiles();
    return 0;
}
