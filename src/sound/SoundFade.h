#pragma once

// Starts a fade-out of the channel from its setting to silence over timeMs (clock time); the
// script waits for it (told through SeamSoundStory) until CSoundManager::FadeTick ends it with
// the channel stopped.
void StartFadeOut(int channel, int setting, int timeMs);
