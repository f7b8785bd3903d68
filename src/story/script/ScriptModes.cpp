/*
 * Holds the skip state, which starts as normal and returns there on reset.
 */
#include "story/script/ScriptModes.h"

int32_t g_nSkipState = SKIP_NORMAL;

void ResetScriptModes() {
    g_nSkipState = SKIP_NORMAL;
}
