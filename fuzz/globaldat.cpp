// Loads the input as "global.dat" into the global variables and writes them back; what the
// file's records encode to must decode to the same records again.
#include <vector>

#include "savedata/GlobalVarFile.h"
#include "savedata/GlobalVars.h"
#include "story/script/ScriptState.h"
#include "support/FuzzInput.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static testing_support::FuzzInput input;
    input.Next(data, size);
    ResetScriptEngineState();
    LoadGlobalVars();
    SaveGlobalVars();
    const auto once = EncodeGlobalVars(DecodeGlobalVars(testing_support::Bytes(data, size)));
    if (EncodeGlobalVars(DecodeGlobalVars(once)) != once) __builtin_trap();
    ResetScriptEngineState();
    return 0;
}
