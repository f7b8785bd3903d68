// Loads the input as "global.dat" into the global variables and writes them back; what the
// file's records encode to must decode to the same records again.
#include <vector>

#include "FuzzServices.h"
#include "savedata/GlobalVarFile.h"
#include "savedata/GlobalVars.h"
#include "story/script/ScriptTables.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static fuzz::OneFileSystem& fs = fuzz::Install();
    fs.Set(data, size);
    ResetScriptTables();
    LoadGlobalVars();
    SaveGlobalVars();
    const auto once = EncodeGlobalVars(DecodeGlobalVars(fuzz::Bytes(data, size)));
    if (EncodeGlobalVars(DecodeGlobalVars(once)) != once) __builtin_trap();
    ResetScriptTables();
    return 0;
}
