#include "sound/SoundGlobals.h"

#include <algorithm>

int g_bSoundReady = 0;
int g_nBgmVolume = 0;
int g_nVoiceVolume = 0;
int g_nSeVolume = 0;
int g_anCharVoiceVolume[128] = {};
int g_nVoiceCharIndex = 127;
std::atomic<int> g_nBgmState{0};
std::atomic<int> g_nEnvState{0};
std::atomic<int> g_nSeState{0};
std::mutex g_csSoundChannel[SOUND_CHANNEL_COUNT];

void ResetSoundGlobals() {
    g_nBgmVolume = g_nVoiceVolume = g_nSeVolume = 0;
    std::fill(std::begin(g_anCharVoiceVolume), std::end(g_anCharVoiceVolume), 0);
    g_nVoiceCharIndex = 127;
    g_nBgmState = g_nEnvState = g_nSeState = 0;
}
