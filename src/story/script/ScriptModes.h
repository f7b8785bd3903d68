#pragma once
#include <cstdint>

#include "story/script/ScriptTables.h"  // g_nTextMode

// Skip state: 0 skipping forbidden by the script, 1 normal, 2 show the rest of the message at
// once, 4 skip while Ctrl is held, 8 skip mode.
enum SkipState : int32_t {
    SKIP_FORBIDDEN = 0,
    SKIP_NORMAL = 1,
    SKIP_SHOW_REST = 2,
    SKIP_CTRL = 4,
    SKIP_MODE = 8,
};
extern int32_t& g_nSkipState;

inline bool IsSkipping() { return g_nSkipState == SKIP_CTRL || g_nSkipState == SKIP_MODE; }
