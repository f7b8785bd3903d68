/*
 * Holds the single process-wide hook table, whose reset nulls every hook.
 */
#include "graphics/engine/GrpLoaderHooks.h"

GrpLoaderHooks g_GrpLoaderHooks;

void ResetGrpLoaderHooks() { g_GrpLoaderHooks = GrpLoaderHooks{}; }
