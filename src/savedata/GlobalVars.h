#pragma once

// "save\global.dat": the global script variables (g_pGlobals), written whole at every change.
void SaveGlobalVars();
// Empties g_pGlobals and reads the file into it; a missing file is created holding only the end word.
void LoadGlobalVars();
