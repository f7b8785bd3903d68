// Loads the input as "global.dat" into the global variables and writes them back; the records
// of a file that reads encode to a file that reads as the same records again.
#include <vector>

#include "savedata/DataFiles.h"
#include "savedata/GlobalVarFile.h"
#include "story/script/GlobalVars.h"
#include "story/script/ScriptState.h"
#include "support/FuzzInput.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static testing_support::FuzzInput input;
    input.Next(data, size);
    ResetScriptEngineState();
    ResetDataFiles();
    LoadGlobalVars();
    SaveGlobalVars();
    if (const auto records = DecodeGlobalVars(testing_support::Bytes(data, size))) {
        const auto once = EncodeGlobalVars(*records);
        const auto again = DecodeGlobalVars(once);
        if (!again || EncodeGlobalVars(*again) != once) __builtin_trap();
    }
    ResetScriptEngineState();
    ResetDataFiles();
    return 0;
}
