/*
 * Defines the shared hook table; a reset assigns a fresh one, with every pointer null again.
 */
#include "graphics/engine/ComposeHooks.h"

ComposeHooks g_ComposeHooks;

void ResetComposeHooks() { g_ComposeHooks = ComposeHooks{}; }
