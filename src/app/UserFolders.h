#pragma once
#include <filesystem>

// A per-user base folder of the XDG rules: the variable when it holds an absolute path, else
// $HOME followed by `underHome` (".config", ".local/share"); empty when neither is known.
std::filesystem::path XdgUserFolder(const char* variable, const char* underHome);
