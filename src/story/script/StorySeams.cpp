/*
 * Holds the one set of interfaces through which the script engine reaches the rest of the story
 * screen. Each way of setting g_seams goes through Filled, so the Seam functions can dereference
 * its members without a null check. The set keeps plain pointers and owns nothing, so installed
 * objects must outlive their use here.
 */
#include "story/script/StorySeams.h"

#include "savedata/Settings.h"

namespace {

IMessageWindows g_defaultWindows;
IChoices g_defaultChoices;
IBacklog g_defaultBacklog;
ISoundState g_defaultSound;
IEffects g_defaultEffects;
IStoryInput g_defaultInput;
IStoryScreen g_defaultScreen;

// The live settings, read at each use.
AutoModeSettings LiveAutoSettings() {
    // The values are matched by position, so their order must follow the fields of
    // AutoModeSettings.
    return {g_bAutoMode, g_bAutoNoWait, g_nAutoMsPerChar, g_nAutoBaseSec, g_nAutoMinSec};
}

StorySeams Filled(const StorySeams& s) {
    StorySeams r = s;
    if (!r.windows) r.windows = &g_defaultWindows;
    if (!r.choices) r.choices = &g_defaultChoices;
    if (!r.backlog) r.backlog = &g_defaultBacklog;
    if (!r.sound) r.sound = &g_defaultSound;
    if (!r.effects) r.effects = &g_defaultEffects;
    if (!r.input) r.input = &g_defaultInput;
    if (!r.screen) r.screen = &g_defaultScreen;
    if (!r.autoSettings) r.autoSettings = &LiveAutoSettings;
    return r;
}

StorySeams g_seams = Filled({});

}  // namespace

const StorySeams& GetStorySeams() { return g_seams; }
// The whole set is replaced: a null member returns to its default, not to the object installed
// before.
void SetStorySeams(const StorySeams& seams) { g_seams = Filled(seams); }
void ResetStorySeams() { g_seams = Filled({}); }

IMessageWindows& SeamWindows() { return *g_seams.windows; }
IChoices& SeamChoices() { return *g_seams.choices; }
IBacklog& SeamBacklog() { return *g_seams.backlog; }
ISoundState& SeamSound() { return *g_seams.sound; }
IEffects& SeamEffects() { return *g_seams.effects; }
IStoryInput& SeamInput() { return *g_seams.input; }
IStoryScreen& SeamScreen() { return *g_seams.screen; }
AutoModeSettings SeamAutoSettings() { return g_seams.autoSettings(); }
