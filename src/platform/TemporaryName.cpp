/*
 * Builds temporary names from a mark and a number, and recognises them by scanning back from the
 * end.
 */
#include "platform/TemporaryName.h"

#include <cstdio>

namespace platform {

namespace {
constexpr std::string_view kMark = ".tmp";
constexpr size_t kMaxDigits = 6;
}  // namespace

std::string TemporaryNameFor(std::string_view name, uint32_t number) {
    char digits[16];
    // The modulo holds the width at six: 1234567 gives "234567", so numbers a million apart share
    // a name.
    std::snprintf(digits, sizeof digits, "%06u", static_cast<unsigned>(number % 1000000u));
    return std::string(name) + std::string(kMark) + digits;
}

bool IsTemporaryName(std::string_view fileName) {
    size_t digits = 0;
    // Counting goes on to a seventh digit, so that an overlong run is rejected below.
    while (digits < fileName.size() && digits <= kMaxDigits) {
        const char c = fileName[fileName.size() - 1 - digits];
        if (c < '0' || c > '9') break;
        ++digits;
    }
    if (digits == 0 || digits > kMaxDigits) return false;
    const std::string_view rest = fileName.substr(0, fileName.size() - digits);
    // Some NAME comes before the mark.
    return rest.size() > kMark.size() && rest.ends_with(kMark);
}

}  // namespace platform
