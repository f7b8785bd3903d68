// Loads the input as "readal.dat" into the read marks and writes them back; a file written
// from what was read reads back as itself (the first writing may end early: a record with an
// empty key, which the program never writes, is written as the end word).
#include <vector>

#include "savedata/ReadMarkFile.h"
#include "savedata/ReadMarks.h"
#include "story/script/ScriptState.h"
#include "support/FuzzInput.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static testing_support::FuzzInput input;
    input.Next(data, size);
    ResetScriptEngineState();
    LoadReadMarks();
    SaveReadMarks();
    const auto twice = EncodeReadMarks(DecodeReadMarks(EncodeReadMarks(DecodeReadMarks(testing_support::Bytes(data, size)))));
    if (EncodeReadMarks(DecodeReadMarks(twice)) != twice) __builtin_trap();
    ResetScriptEngineState();
    return 0;
}
