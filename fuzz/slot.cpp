// Reads the input as a save slot file. A slot that reads is described, written again and read
// back: what the reader accepts, the writer must be able to store.
#include <cstdlib>

#include "savedata/SlotFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    SlotData slot;
    if (!DecodeSlot(std::as_bytes(std::span(data, size)), &slot)) return 0;
    (void)DescribeSlot(slot);
    SlotData again;
    if (!DecodeSlot(EncodeSlot(slot), &again)) std::abort();
    return 0;
}
