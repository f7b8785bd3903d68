#pragma once
#include <string_view>

struct ScriptNode;

// "save\global.dat": the global script variables (g_pGlobals), written whole at every change.
void SaveGlobalVars();
// Empties g_pGlobals and reads the file into it; a missing file is created holding only the end word.
void LoadGlobalVars();
// The first global variable whose name equals name, ASCII letter case aside (the galleries and
// the ending list look their entries up this way); null when there is none.
ScriptNode* FindGlobalNoCase(std::string_view name);
