/*
 * Lays out an archive in one buffer whose size is known beforehand. A first pass checks the names
 * and adds up the sizes, so out is untouched on failure; a second fills in directory entries and
 * data together, tied by one running offset.
 */
#include "AosWriter.h"

#include <cstdint>
#include <cstring>

namespace tools {

namespace {
void Put32(std::vector<std::byte>& v, size_t at, uint32_t x) {
    for (int i = 0; i < 4; ++i) v[at + i] = static_cast<std::byte>((x >> (8 * i)) & 0xFF);
}
}  // namespace

bool BuildAos(std::string_view archiveName, const std::vector<AosEntry>& entries, std::vector<std::byte>* out,
              std::string* error) {
    constexpr size_t kHeader = 273, kEntry = 40;
    uint64_t dirSize = entries.size() * kEntry;
    uint64_t total = kHeader + dirSize;
    for (const auto& e : entries) {
        if (e.name.empty() || e.name.size() > 31) {
            *error = "entry name must be 1 to 31 bytes: '" + e.name + "'";
            return false;
        }
        total += e.data.size();
    }
    // Keeps the 32-bit casts below from cutting off sizes or offsets.
    if (total > 0xFFFFFFFFull) {
        *error = "archive would exceed 4 GB";
        return false;
    }
    // The zero fill also pads the names and ends them with a null.
    out->assign(static_cast<size_t>(total), std::byte{0});
    const uint32_t dataBase = static_cast<uint32_t>(kHeader + dirSize);
    Put32(*out, 4, dataBase);
    Put32(*out, 8, static_cast<uint32_t>(dirSize));
    std::memcpy(out->data() + 12, archiveName.data(), std::min<size_t>(archiveName.size(), 260));
    // Offsets count from dataBase: with two entries, the first of 10 bytes, the base is 353 and
    // the second has offset 10.
    uint32_t offset = 0;
    for (size_t i = 0; i < entries.size(); ++i) {
        size_t at = kHeader + i * kEntry;
        std::memcpy(out->data() + at, entries[i].name.data(), entries[i].name.size());
        Put32(*out, at + 32, offset);
        Put32(*out, at + 36, static_cast<uint32_t>(entries[i].data.size()));
        if (!entries[i].data.empty())
            std::memcpy(out->data() + dataBase + offset, entries[i].data.data(), entries[i].data.size());
        offset += static_cast<uint32_t>(entries[i].data.size());
    }
    return true;
}

}  // namespace tools
