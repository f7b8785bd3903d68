#pragma once
#include <cstdint>
#include <span>
#include <string_view>

class CArc;

// The one way into sound for the rest of the program. kind is "bgm", "env", "cv" or "se"
// (any letter case), name a file name without folder, with or without extension. Mode for
// "bgm" and "env": 0 loop, other values once; for "se": 0 once, 1 stop every effect and play on
// slot 0 while the script waits, 2 loop, others keep the state; voices never loop. slot is the
// effect slot (0..15, clamped) of "se". 1 when the sound started or was left out by a switch,
// a rule or a missing archive; 0 for an unknown kind, a file found nowhere or a failed play.
int OpenSound(std::string_view kind, std::string_view name, int mode, int slot);

// Stops one channel: a voice is marked finished first, and stopping effect slot 0 while the
// script waits for it releases the wait.
void StopSoundChannel(int channel);
// StopSoundChannel for the 16 effect slots in order.
void StopAllSe();
// Stops the voice (marked finished when one is loaded).
void StopVoice();
// Effect slot 0 plays once while the script waits for it (state 3, a sound loaded).
bool SeSlot0Waiting();
// The attenuation effect slot 0 starts with: the effect setting.
void SetSe0Volume();

// The voice archive the opener reopens for each voice; default (null): the central object's.
void SetVoiceArchive(CArc* archive);

// One entry of a voice-prefix table: the voices whose names start with the prefix, and the
// settings screen's volume slider and switch for them. An entry of table B stands for the
// per-character setting at its position, one of table A for 4 + its position.
struct VoicePrefix {
    const char* prefix;
    int volumeItem;
    int switchItem;
};
std::span<const VoicePrefix> VoicePrefixTableA();
std::span<const VoicePrefix> VoicePrefixTableB();

// The prefix tables of the voices: 1 and the position of the first matching prefix (ASCII
// case folded), else 0 and 65535.
int FindVoicePrefixA(std::string_view name, uint32_t* index);
int FindVoicePrefixB(std::string_view name, uint32_t* index);
// Loop points of a music track in frames: 1 when listed, else 0; -1 stands for none.
int GetBgmLoopPoints(std::string_view name, int32_t* start, int32_t* end);
