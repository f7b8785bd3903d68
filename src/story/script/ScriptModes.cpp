#include "story/script/ScriptModes.h"

int32_t g_nTextMode = 0;
int32_t g_nSkipState = SKIP_NORMAL;

void ResetScriptModes() {
    g_nTextMode = 0;
    g_nSkipState = SKIP_NORMAL;
}
