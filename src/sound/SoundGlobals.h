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

class CArc;

// Set when the sound manager started; every sound operation does nothing while it is 0.
// It belongs to the manager's life (Init, Release), not to the sound state below.
extern int g_bSoundReady;

// An atomic word a record can copy and move: the copy reads the source once and stores once.
struct CopyableAtomicInt : std::atomic<int> {
    using std::atomic<int>::atomic;
    using std::atomic<int>::operator=;
    CopyableAtomicInt(const CopyableAtomicInt& other) noexcept : std::atomic<int>(other.load()) {}
    CopyableAtomicInt& operator=(const CopyableAtomicInt& other) noexcept {
        store(other.load());
        return *this;
    }
};

// The per-character voice volume (g_anCharVoiceVolume of the settings) the voice channel
// starts with; chosen by the opener for each voice.
extern int& g_nVoiceCharIndex;

// Play states (0 none, 1 once, 2 loop, 3 once while the script waits) of music, environment
// sound and sound effects: the refill thread reads them to decide whether a source loops.
extern std::atomic<int>& g_nBgmState;
extern std::atomic<int>& g_nEnvState;
extern std::atomic<int>& g_nSeState;

// The names last opened for music, environment sound and sound effects, with the extension
// they were found under (the name as given while the kind is switched off); empty for none.
// Save slots keep them with the states. Main thread only.
inline constexpr size_t kSoundNameSize = 32;
extern char (&g_szBgmName)[kSoundNameSize];
extern char (&g_szEnvName)[kSoundNameSize];
extern char (&g_szSeName)[kSoundNameSize];
// Set by the save-slot reader: "bgmoff" then leaves the music playing.
extern int& g_bBgmHold;

// Fade-outs, per channel: 1 while one runs, the attenuation still to go (100 minus the
// setting when it began), its length in ms and the clock value at its start.
extern int (&g_anFadeState)[SOUND_CHANNEL_COUNT];
extern int (&g_anFadeDelta)[SOUND_CHANNEL_COUNT];
extern int (&g_anFadeTime)[SOUND_CHANNEL_COUNT];
extern uint32_t (&g_anFadeStart)[SOUND_CHANNEL_COUNT];

// The attenuation sound-effect slot 0 starts with.
extern int& g_nSe0Volume;

// One lock per channel, held by the refill thread around a refill of that channel.
extern std::mutex g_csSoundChannel[SOUND_CHANNEL_COUNT];

// The sound state above in one record; the globals of these names are references into
// g_SoundState. A plain value: it copies (the play states read once), so a save slot can be
// read into a staging copy and assigned whole while the refill thread is still.
struct SoundState {
    int m_nVoiceCharIndex = 127;
    CopyableAtomicInt m_nBgmState{0};
    CopyableAtomicInt m_nEnvState{0};
    CopyableAtomicInt m_nSeState{0};
    char m_szBgmName[kSoundNameSize] = {};
    char m_szEnvName[kSoundNameSize] = {};
    char m_szSeName[kSoundNameSize] = {};
    int m_bBgmHold = 0;
    int m_anFadeState[SOUND_CHANNEL_COUNT] = {};
    int m_anFadeDelta[SOUND_CHANNEL_COUNT] = {};
    int m_anFadeTime[SOUND_CHANNEL_COUNT] = {};
    uint32_t m_anFadeStart[SOUND_CHANNEL_COUNT] = {};
    int m_nSe0Volume = 0;
    // The voice archive the opener reads voices from (not owned: the central object's).
    CArc* m_pVoiceArchive = nullptr;
};
extern SoundState g_SoundState;

// A fresh record (tests and shutdown).
void ResetSoundGlobals();
