#pragma once
#include <string>
#include <string_view>

namespace platform {

// Shift-JIS (CP932) and UTF-8 at the platform edge. Bytes that do not convert
// become '?' (to UTF-8) or are dropped to '?' (to CP932); nothing throws.
std::string Cp932ToUtf8(std::string_view sjis);
std::string Utf8ToCp932(std::string_view utf8);
// UTF-8 to CP932 for typed text: characters the code page cannot encode (and broken UTF-8)
// are left out instead of becoming '?'.
std::string Utf8ToCp932Dropping(std::string_view utf8);

}  // namespace platform
