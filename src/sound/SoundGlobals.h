#pragma once
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <mutex>

// Channel numbers of the sound manager.
enum SoundChannelNo : int {
    SOUND_CH_BGM = 0,
    SOUND_CH_ENV = 1,
    SOUND_CH_VOICE = 2,
    SOUND_CH_SE0 = 3,  // sound-effect slots 0..15 are channels 3..18
    SOUND_CHANNEL_COUNT = 19,
};

// Set when the sound manager started; every sound operation does nothing while it is 0.
extern int g_bSoundReady;

// The per-character voice volume (g_anCharVoiceVolume of the settings) the voice channel
// starts with; chosen by the opener for each voice.
extern int g_nVoiceCharIndex;

// Play states (0 none, 1 once, 2 loop, 3 once while the script waits) of music, environment
// sound and sound effects: the refill threads read them to decide whether a source loops.
extern std::atomic<int> g_nBgmState;
extern std::atomic<int> g_nEnvState;
extern std::atomic<int> g_nSeState;

// The names last opened for music, environment sound and sound effects, with the extension
// they were found under (the name as given while the kind is switched off); empty for none.
// Save slots keep them with the states. Main thread only.
inline constexpr size_t kSoundNameSize = 32;
extern char g_szBgmName[kSoundNameSize];
extern char g_szEnvName[kSoundNameSize];
extern char g_szSeName[kSoundNameSize];
// Set by the save-slot reader: "bgmoff" then leaves the music playing.
extern int g_bBgmHold;

// Fade-outs, per channel: 1 while one runs, the attenuation still to go (100 minus the
// setting when it began), its length in ms and the clock value at its start.
extern int g_anFadeState[SOUND_CHANNEL_COUNT];
extern int g_anFadeDelta[SOUND_CHANNEL_COUNT];
extern int g_anFadeTime[SOUND_CHANNEL_COUNT];
extern uint32_t g_anFadeStart[SOUND_CHANNEL_COUNT];

// The attenuation sound-effect slot 0 starts with.
extern int g_nSe0Volume;

// One lock per channel, held by its refill thread around a refill.
extern std::mutex g_csSoundChannel[SOUND_CHANNEL_COUNT];

// Puts the index, states, names and fades above back to their start values (tests and shutdown).
void ResetSoundGlobals();
