/*
 * Looks for spellings of one word anywhere in a face name and picks between two fixed family
 * names, with Gothic as the default, also for an empty name.
 */
#include "platform/freetype/FaceNameMap.h"

#include <algorithm>
#include <cctype>
#include <string>

namespace platform {

namespace {
bool ContainsNoCase(std::string_view text, std::string_view word) {
    auto it = std::search(text.begin(), text.end(), word.begin(), word.end(), [](char a, char b) {
        // Folding goes byte by byte; in the C locale multi-byte characters match only exactly.
        return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
    });
    return it != text.end();
}
}  // namespace

std::string_view FallbackFamilyFor(std::string_view faceUtf8) {
    // "明朝" and the full-width and ASCII spellings of "Mincho".
    if (ContainsNoCase(faceUtf8, "\xE6\x98\x8E\xE6\x9C\x9D") || ContainsNoCase(faceUtf8, "mincho") ||
        ContainsNoCase(faceUtf8, "\xEF\xBC\xAD\xEF\xBD\x89\xEF\xBD\x8E\xEF\xBD\x83\xEF\xBD\x88\xEF\xBD\x8F"))
        return "IPAMincho";
    return "IPAGothic";
}

}  // namespace platform
