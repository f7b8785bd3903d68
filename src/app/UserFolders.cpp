/*
 * Tries the two environment variables in turn, passing over a relative path as if it were unset.
 */
#include "app/UserFolders.h"

#include <cstdlib>

std::filesystem::path XdgUserFolder(const char* variable, const char* underHome) {
    const char* xdg = std::getenv(variable);
    if (xdg && xdg[0] == '/') return xdg;
    const char* home = std::getenv("HOME");
    if (home && home[0] == '/') return std::filesystem::path(home) / underHome;
    return {};
}
