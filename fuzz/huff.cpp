// Unpacks the input as a packed file into a bounded buffer.
#include <vector>

#include "graphics/engine/HuffDecode.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::vector<std::byte> out(1 << 16);
    HuffDecode(std::span(reinterpret_cast<const std::byte*>(data), size), out);
    return 0;
}
