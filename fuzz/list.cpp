// Reads the input as both kinds of gallery list. What is read never holds more than the file:
// every record lies before the trailer, the group count is at most the runs of equal ids, and a
// name fits its field.
#include <cstdlib>

#include "modes/gallery/GalleryList.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const auto file = std::as_bytes(std::span(data, size));
    if (const auto cg = ParseCGList(file)) {
        if (cg->entries.size() * kListRecordSize + kCGListTrailer > size) std::abort();
        int32_t runs = 0;
        for (size_t i = 0; i < cg->entries.size(); ++i) {
            if (cg->entries[i].name.size() > kListNameSize) std::abort();
            if (i == 0 || cg->entries[i].group != cg->entries[i - 1].group) ++runs;
        }
        if (cg->groupCount < 0 || cg->groupCount > runs) std::abort();
    } else if (size >= kCGListTrailer) {
        std::abort();
    }
    if (const auto hm = ParseHmList(file)) {
        if (hm->entries.size() * kListRecordSize + kHmListTrailer > size || hm->entries.size() > 255) std::abort();
        for (const auto& e : hm->entries)
            if (e.name.size() > kListNameSize) std::abort();
    } else if (size >= kHmListTrailer) {
        std::abort();
    }
    return 0;
}
