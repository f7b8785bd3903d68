#pragma once
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace tools {

struct AosEntry {
    std::string name;  // at most 31 bytes
    std::vector<std::byte> data;
};

// Builds a .AOS archive: the 273-byte header (data base, directory size, archive name), the
// directory of 40-byte entries, then the entries' data in order. Returns false (and sets
// *error) when a name is empty, longer than 31 bytes, or the archive would exceed 4 GB.
bool BuildAos(std::string_view archiveName, const std::vector<AosEntry>& entries, std::vector<std::byte>* out,
              std::string* error);

}  // namespace tools
