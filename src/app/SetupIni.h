#pragma once
#include <optional>
#include <string>
#include <string_view>

// Reading of profile files ("[Section]" headers and "Key=Value" lines, Shift-JIS or ASCII).
// Section and key names compare without regard to ASCII case; the value is trimmed of blanks
// and of one pair of enclosing quotes; lines starting with ';' are comments.
// With no section given, keys are looked up wherever they stand. The first match wins.
std::optional<std::string> FindProfileValue(std::string_view text, std::optional<std::string_view> section,
                                            std::string_view key);

// As the profile reader of the set-up file: the value, or def when section or key is missing.
std::string GetProfileString(std::string_view text, std::string_view section, std::string_view key,
                             std::string_view def);
