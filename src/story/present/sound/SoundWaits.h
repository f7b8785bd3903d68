#pragma once

class ISoundStorySeams;

// The story's answers to the sound: the script's waits for effect slot 0 and for a fade-out,
// the backlog, skipping and the part pictures, for the wiring to install with
// SetSoundStorySeams.
ISoundStorySeams& SoundStorySeam();
