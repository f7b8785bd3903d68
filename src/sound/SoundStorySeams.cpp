/*
 * Hands out the installed story hooks or the defaults; the installed object is borrowed and must
 * outlive its use.
 */
#include "sound/SoundStorySeams.h"

namespace {
ISoundStorySeams s_defaults;
ISoundStorySeams* s_installed = nullptr;
}  // namespace

ISoundStorySeams& SeamSoundStory() { return s_installed ? *s_installed : s_defaults; }
void SetSoundStorySeams(ISoundStorySeams* seams) { s_installed = seams; }
void ResetSoundStorySeams() { s_installed = nullptr; }
