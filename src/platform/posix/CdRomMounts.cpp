/*
 * Turns the kernel's mount table into a list of disc mount points. The table is cut into lines,
 * then into fields, and only the path of a matching line is unescaped. The pieces are views into
 * the caller's text, while the returned strings own their bytes.
 */
#include "platform/posix/CdRomMounts.h"

#include <fstream>
#include <iterator>

namespace platform {

namespace {

std::string DecodeMountField(std::string_view f) {
    std::string out;
    auto isOct = [](char c) { return c >= '0' && c <= '7'; };
    for (size_t i = 0; i < f.size(); ++i) {
        // Three octal digits must follow the backslash, else it is copied as it stands. \040 gives
        // 0 << 6 | 4 << 3 | 0 = 32, a space.
        if (f[i] == '\\' && i + 3 < f.size() && isOct(f[i + 1]) && isOct(f[i + 2]) && isOct(f[i + 3])) {
            out += static_cast<char>(((f[i + 1] - '0') << 6) | ((f[i + 2] - '0') << 3) | (f[i + 3] - '0'));
            i += 3;
            continue;
        }
        out += f[i];
    }
    return out;
}

std::vector<std::string_view> Fields(std::string_view line) {
    std::vector<std::string_view> fields;
    size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
        size_t start = i;
        while (i < line.size() && line[i] != ' ' && line[i] != '\t') ++i;
        if (i > start) fields.push_back(line.substr(start, i - start));
    }
    return fields;
}

}  // namespace

std::vector<std::string> ParseCdRomMounts(std::string_view mountTable) {
    std::vector<std::string> mounts;
    while (!mountTable.empty()) {
        size_t nl = mountTable.find('\n');
        std::string_view line = mountTable.substr(0, nl);
        // Takes the newline too, or the whole rest when the last line has none, so the loop ends.
        mountTable.remove_prefix(nl == std::string_view::npos ? mountTable.size() : nl + 1);
        auto f = Fields(line);
        if (f.size() < 3) continue;
        // Decoded only after the split: a space from \040 would otherwise cut the path in two.
        if (f[2] == "iso9660" || f[2] == "udf") mounts.push_back(DecodeMountField(f[1]));
    }
    return mounts;
}

std::vector<std::string> ReadCdRomMounts() {
    // /proc files report no size, so the table is read as a stream to its end.
    std::ifstream in("/proc/self/mounts", std::ios::binary);
    if (!in) return {};
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return ParseCdRomMounts(text);
}

}  // namespace platform
