#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// Mount points (native UTF-8 paths) of the mounted optical-disc file systems (iso9660, udf)
// listed in a mount table in the format of /proc/self/mounts, in table order. The octal
// escapes of the table (\040 for a space ...) are decoded.
std::vector<std::string> ParseCdRomMounts(std::string_view mountTable);

// The optical-disc mount points of this process, from /proc/self/mounts (empty when unreadable).
std::vector<std::string> ReadCdRomMounts();

}  // namespace platform
