/*
 * Looks up one value in profile text by a single pass over its lines, without building a table.
 * The work is done on views into the caller's text, and just the value found is copied into a
 * string.
 */
#include "app/SetupIni.h"

#include "platform/PathSplit.h"

namespace {

std::string_view Trim(std::string_view s) {
    auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
    while (!s.empty() && blank(s.front())) s.remove_prefix(1);
    while (!s.empty() && blank(s.back())) s.remove_suffix(1);
    return s;
}

// Both ends must carry the same quote character; a lone quote or a mismatched pair stays in the
// value.
std::string_view Unquote(std::string_view s) {
    if (s.size() >= 2 && (s.front() == '"' || s.front() == '\'') && s.back() == s.front())
        return s.substr(1, s.size() - 2);
    return s;
}

}  // namespace

std::optional<std::string> FindProfileValue(std::string_view text, std::optional<std::string_view> section,
                                            std::string_view key) {
    // Without a section the search is open from the first line and headers are skipped; with one,
    // lines before its header do not count.
    bool inSection = !section.has_value();
    while (!text.empty()) {
        size_t nl = text.find('\n');
        std::string_view line = Trim(text.substr(0, nl));
        text.remove_prefix(nl == std::string_view::npos ? text.size() : nl + 1);
        if (line.empty() || line.front() == ';') continue;
        if (line.front() == '[') {
            if (!section) continue;
            size_t close = line.find(']');
            // "[Reg]" has its bracket at 4, so 3 characters from 1 give "Reg"; without a closing
            // bracket the rest of the line is the name.
            std::string_view name = Trim(line.substr(1, close == std::string_view::npos ? line.npos : close - 1));
            inSection = platform::EqualsNoCaseAscii(name, *section);
            continue;
        }
        if (!inSection) continue;
        // The first '=' splits the line, so "A=b=c" has the value "b=c".
        size_t eq = line.find('=');
        if (eq == std::string_view::npos) continue;
        if (platform::EqualsNoCaseAscii(Trim(line.substr(0, eq)), key))
            return std::string(Unquote(Trim(line.substr(eq + 1))));
    }
    return std::nullopt;
}

std::string GetProfileString(std::string_view text, std::string_view section, std::string_view key,
                             std::string_view def) {
    // A key that is present with an empty value gives the empty string, not def.
    auto v = FindProfileValue(text, section, key);
    return v ? *v : std::string(def);
}
