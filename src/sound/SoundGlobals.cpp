#include "sound/SoundGlobals.h"

int g_bSoundReady = 0;
int g_nVoiceCharIndex = 127;
std::atomic<int> g_nBgmState{0};
std::atomic<int> g_nEnvState{0};
std::atomic<int> g_nSeState{0};
char g_szBgmName[kSoundNameSize] = {};
char g_szEnvName[kSoundNameSize] = {};
char g_szSeName[kSoundNameSize] = {};
int g_bBgmHold = 0;
int g_anFadeState[SOUND_CHANNEL_COUNT] = {};
int g_anFadeDelta[SOUND_CHANNEL_COUNT] = {};
int g_anFadeTime[SOUND_CHANNEL_COUNT] = {};
uint32_t g_anFadeStart[SOUND_CHANNEL_COUNT] = {};
int g_nSe0Volume = 0;
std::mutex g_csSoundChannel[SOUND_CHANNEL_COUNT];

void ResetSoundGlobals() {
    g_nVoiceCharIndex = 127;
    g_nBgmState = g_nEnvState = g_nSeState = 0;
    g_szBgmName[0] = g_szEnvName[0] = g_szSeName[0] = '\0';
    g_bBgmHold = 0;
    for (int ch = 0; ch < SOUND_CHANNEL_COUNT; ++ch) {
        g_anFadeState[ch] = g_anFadeDelta[ch] = g_anFadeTime[ch] = 0;
        g_anFadeStart[ch] = 0;
    }
    g_nSe0Volume = 0;
}
