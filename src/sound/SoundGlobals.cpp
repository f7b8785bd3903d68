#include "sound/SoundGlobals.h"

int g_bSoundReady = 0;
int g_nVoiceCharIndex = 127;
std::atomic<int> g_nBgmState{0};
std::atomic<int> g_nEnvState{0};
std::atomic<int> g_nSeState{0};
std::mutex g_csSoundChannel[SOUND_CHANNEL_COUNT];

void ResetSoundGlobals() {
    g_nVoiceCharIndex = 127;
    g_nBgmState = g_nEnvState = g_nSeState = 0;
}
