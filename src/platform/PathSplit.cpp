/*
 * Cuts engine paths into components byte by byte without breaking two-byte characters, and
 * compares names with ASCII case folded.
 */
#include "platform/PathSplit.h"

#include "platform/Sjis.h"
#include "platform/TextCodec.h"

namespace platform {

std::vector<std::string> SplitEnginePath(std::string_view path, bool* absolute) {
    std::vector<std::string> parts;
    std::string cur;
    if (absolute) *absolute = !path.empty() && (path[0] == '/' || path[0] == '\\');
    for (size_t i = 0; i < path.size(); ++i) {
        unsigned char c = static_cast<unsigned char>(path[i]);
        // The pair is copied whole, so a trail byte of 0x5C is not taken for a separator. A lead
        // byte that ends the path has no partner and is kept as a single byte.
        if (IsCp932Lead(c) && i + 1 < path.size()) {
            cur += path[i];
            cur += path[i + 1];
            ++i;
            continue;
        }
        if (c == '\\' || c == '/') {
            // "a//./b/" gives "a" and "b"; ".." is kept as a component.
            if (!cur.empty() && cur != ".") parts.push_back(cur);
            cur.clear();
            continue;
        }
        cur += path[i];
    }
    if (!cur.empty() && cur != ".") parts.push_back(cur);
    return parts;
}

bool EqualsNoCaseAscii(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        unsigned char x = static_cast<unsigned char>(a[i]);
        unsigned char y = static_cast<unsigned char>(b[i]);
        if (x >= 'A' && x <= 'Z') x = static_cast<unsigned char>(x + 32);
        if (y >= 'A' && y <= 'Z') y = static_cast<unsigned char>(y + 32);
        if (x != y) return false;
    }
    return true;
}

}  // namespace platform
