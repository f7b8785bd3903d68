#pragma once

// The story's answers to the sound: its end messages and its part of a return to the title.
// The handler of the end message of a channel: a played-out sound is stopped (releasing the
// script's wait for effect slot 0), a looping one is started again.
void OnSoundEnded(int channel);

// The sound part of a return to the title: music stopped unless held, environment sound and
// voice stopped, effect slot 0's state cleared (and its wait released), slot 0 stopped.
void SoundResetForTitle();
