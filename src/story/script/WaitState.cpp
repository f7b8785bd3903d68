/*
 * Both functions test for the backlog first, because the real wait then sits in g_nSavedWaitState,
 * not in g_WaitState.
 */
#include "story/script/WaitState.h"

void EndWait() {
    if (g_WaitState == PND_BACKLOG) {
        g_nSavedWaitState = PND_NONE;
        return;
    }
    g_WaitState = PND_NONE;
}

void EndWaitFor(uint32_t states) {
    if (g_WaitState == PND_BACKLOG) {
        if (g_nSavedWaitState & states) g_nSavedWaitState = PND_NONE;
        return;
    }
    if (g_WaitState & states) g_WaitState = PND_NONE;
}
