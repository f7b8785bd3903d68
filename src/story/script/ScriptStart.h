#pragma once
#include <string_view>

// The script side of global initialisation: interpreter state, constants and command table
// emptied (the global variables and read marks loaded before are kept), the variable
// and system commands registered, the built-in variables "reg", "dbg" and "bgm", the named
// constants and the call-stack base "top".
void InitScriptGlobals();

// Loads a script and positions the root context so that the first line executed is the one
// right after the label; the current file, label and sub-position follow.
void StartScriptAt(std::string_view file, std::string_view label);
