/*
 * Holds non-owning pointers to the installed story-screen and mode handlers. Each accessor falls
 * back to a static do-nothing default, so an installed object must stay alive until it is taken
 * out.
 */
#include "central/AppSeams.h"

namespace {
IStoryScreenHandlers g_defaultStory;
IModeRunners g_defaultModes;
AppSeams g_seams;
}  // namespace

void SetAppSeams(const AppSeams& seams) { g_seams = seams; }
void ResetAppSeams() { g_seams = {}; }
IStoryScreenHandlers& SeamStoryScreen() { return g_seams.story ? *g_seams.story : g_defaultStory; }
IModeRunners& SeamModes() { return g_seams.modes ? *g_seams.modes : g_defaultModes; }
void RemoveModeRunners(IModeRunners* runners) {
    if (g_seams.modes == runners) g_seams.modes = nullptr;
}
