// Reads the input as the first bytes of a save slot file, as the save screen lists it: what
// the reader hands back must fit the header's fields and never end in half a character.
#include <cstdlib>

#include "platform/Sjis.h"
#include "savedata/SlotFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::optional<SlotHeaderText> text = ReadSlotHeaderText(std::as_bytes(std::span(data, size)));
    if (!text) return 0;
    if (text->memo.size() >= kSlotMemoSize || text->comment.size() >= kSlotNameSize) std::abort();
    if (platform::FitCp932(text->comment, text->comment.size()) != text->comment.size()) std::abort();
    return 0;
}
