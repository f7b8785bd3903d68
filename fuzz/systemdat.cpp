// Loads the input as "system.dat" into the live settings; the settings written back must read
// as the same file again.
#include <vector>

#include "FuzzServices.h"
#include "savedata/Settings.h"
#include "savedata/SystemData.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static fuzz::OneFileSystem& fs = fuzz::Install();
    fs.Set(data, size);
    ResetSettings();
    LoadSystemData();
    const std::vector<std::byte> written = BuildSystemData();
    if (written.size() != kSystemDataSize) __builtin_trap();
    ParseSystemData(written);
    if (BuildSystemData() != written) __builtin_trap();
    ResetSettings();
    return 0;
}
