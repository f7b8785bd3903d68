#pragma once
#include <atomic>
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

// One lock per channel, held by its refill thread around a refill.
extern std::mutex g_csSoundChannel[SOUND_CHANNEL_COUNT];

// Puts the index and states above back to their start values (tests and shutdown).
void ResetSoundGlobals();
