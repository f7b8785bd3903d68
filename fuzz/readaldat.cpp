// Loads the input as "readal.dat" into the read marks and writes them back; the marks of a
// file that reads encode to a file that reads as the same marks again.
#include <vector>

#include "savedata/DataFiles.h"
#include "savedata/ReadMarkFile.h"
#include "story/script/ReadMarks.h"
#include "story/script/ScriptState.h"
#include "support/FuzzInput.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static testing_support::FuzzInput input;
    input.Next(data, size);
    ResetScriptEngineState();
    ResetDataFiles();
    LoadReadMarks();
    SaveReadMarks();
    if (const auto records = DecodeReadMarks(testing_support::Bytes(data, size))) {
        const auto again = DecodeReadMarks(EncodeReadMarks(*records));
        if (!again || *again != *records) __builtin_trap();
    }
    ResetScriptEngineState();
    ResetDataFiles();
    return 0;
}
