/*
 * Keeps the sound state in one record and binds the global names to its fields, so a write through
 * a name changes the record, and assigning the record changes what the names read. The ready flag
 * and the channel locks stay outside it.
 */
#include "sound/SoundGlobals.h"

int g_bSoundReady = 0;
SoundState g_SoundState;
int& g_nVoiceCharIndex = g_SoundState.m_nVoiceCharIndex;
std::atomic<int>& g_nBgmState = g_SoundState.m_nBgmState;
std::atomic<int>& g_nEnvState = g_SoundState.m_nEnvState;
std::atomic<int>& g_nSeState = g_SoundState.m_nSeState;
char (&g_szBgmName)[kSoundNameSize] = g_SoundState.m_szBgmName;
char (&g_szEnvName)[kSoundNameSize] = g_SoundState.m_szEnvName;
char (&g_szSeName)[kSoundNameSize] = g_SoundState.m_szSeName;
int& g_bBgmHold = g_SoundState.m_bBgmHold;
int (&g_anFadeState)[SOUND_CHANNEL_COUNT] = g_SoundState.m_anFadeState;
int (&g_anFadeDelta)[SOUND_CHANNEL_COUNT] = g_SoundState.m_anFadeDelta;
int (&g_anFadeTime)[SOUND_CHANNEL_COUNT] = g_SoundState.m_anFadeTime;
uint32_t (&g_anFadeStart)[SOUND_CHANNEL_COUNT] = g_SoundState.m_anFadeStart;
int& g_nSe0Volume = g_SoundState.m_nSe0Volume;
std::mutex g_csSoundChannel[SOUND_CHANNEL_COUNT];

// Assigns in place, so the references stay bound. Channels are not stopped by this.
void ResetSoundGlobals() { g_SoundState = SoundState{}; }
