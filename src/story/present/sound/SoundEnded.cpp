/*
 * Answers a channel's end by stopping it, releasing the script's wait or replaying a loop, and
 * silences the story's sound for a return to the title, all through the global sound manager and
 * the per-kind state words.
 */
#include "story/present/sound/SoundEnded.h"

#include <string>

#include "sound/SoundGlobals.h"
#include "sound/SoundManager.h"
#include "sound/SoundOpener.h"
#include "story/script/WaitState.h"

void OnSoundEnded(int channel) {
    if (channel < 0 || channel >= SOUND_CHANNEL_COUNT) return;
    // Only the stop depends on this flag; the state 2 checks below run either way, so a loop
    // restarts even without it.
    if (g_SoundManager.Channel(channel).ended == 1) {
        g_SoundManager.Stop(channel);
        if (channel == SOUND_CH_SE0 && g_nSeState == 3) {
            EndWaitFor(PND_EFFECT);
            return;
        }
    }
    // Looping sounds that ended anyway are started again under their remembered names
    // (copied: the opener rewrites the name it remembers).
    if (channel == SOUND_CH_BGM && g_nBgmState == 2)
        OpenSound("bgm", std::string(g_szBgmName), 0, 0);
    else if (channel == SOUND_CH_ENV && g_nEnvState == 2)
        OpenSound("env", std::string(g_szEnvName), 0, 0);
    else if (channel == SOUND_CH_SE0 && g_nSeState == 2)
        OpenSound("se", std::string(g_szSeName), 2, 0);
}

void SoundResetForTitle() {
    if (!g_SoundManager.Channel(SOUND_CH_BGM).name.empty() && !g_bBgmHold) g_SoundManager.Stop(SOUND_CH_BGM);
    g_SoundManager.Stop(SOUND_CH_ENV);
    StopVoice();
    if (SeSlot0Waiting()) EndWait();
    g_nSeState = 0;
    g_SoundManager.Stop(SOUND_CH_SE0);
}
