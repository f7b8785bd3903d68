#include "story/script/WaitState.h"

void EndWait() {
    if (g_WaitState == PND_BACKLOG) {
        g_nSavedWaitState = PND_NONE;
        return;
    }
    g_WaitState = PND_NONE;
}
