/*
 * Fades channels out over clock time and turns music and environment sound down while a voice is
 * loaded. StartFadeOut only records the fade in per-channel globals and tells the story code to
 * wait; each FadeTick works out the volume from the elapsed time and at the end stops the channel.
 * Volumes are attenuations, so 100 is silence.
 */
#include "sound/SoundFade.h"

#include <algorithm>
#include <cstring>

#include "platform/Clock.h"
#include "platform/Services.h"
#include "savedata/Settings.h"
#include "sound/SoundGlobals.h"
#include "sound/SoundManager.h"
#include "sound/SoundOpener.h"
#include "sound/SoundStorySeams.h"

namespace {

// Clears the state and name that save slots keep, so neither outlasts the faded sound. Channels 2
// and 4 to 18 match no branch.
void ForgetSound(int channel) {
    if (channel == SOUND_CH_BGM) {
        g_nBgmState = 0;
        g_szBgmName[0] = '\0';
    } else if (channel == SOUND_CH_ENV) {
        g_nEnvState = 0;
        g_szEnvName[0] = '\0';
    } else if (channel == SOUND_CH_SE0) {
        g_nSeState = 0;
        g_szSeName[0] = '\0';
    }
}

}  // namespace

void StartFadeOut(int channel, int setting, int timeMs) {
    if (channel < 0 || channel >= SOUND_CHANNEL_COUNT) return;
    g_anFadeState[channel] = 1;
    g_anFadeDelta[channel] = 100 - setting;
    g_anFadeTime[channel] = timeMs;
    g_anFadeStart[channel] = platform::Clock().NowMs();
    SeamSoundStory().WaitForFade();
}

bool CSoundManager::Fading() const {
    if (g_bSoundFades != 1) return false;
    return std::any_of(std::begin(g_anFadeState), std::end(g_anFadeState), [](int s) { return s == 1; });
}

void CSoundManager::FadeTick() {
    if (g_bSoundFades == 1) {
        const uint32_t now = platform::Clock().NowMs();
        for (int ch = 0; ch < SOUND_CHANNEL_COUNT; ++ch) {
            if (g_anFadeState[ch] != 1) continue;
            const uint32_t elapsed = platform::ElapsedMs(now, g_anFadeStart[ch]);
            const int time = g_anFadeTime[ch];
            // A time of zero or less never reaches the division and ends the fade on this tick.
            if (time > 0 && elapsed < static_cast<uint32_t>(time)) {
                // Computed from the start, so uneven ticks add no drift: a delta of 60, 500 ms
                // into 2000, gives 15.
                const int64_t step = static_cast<int64_t>(g_anFadeDelta[ch]) * elapsed / time;
                const int v = static_cast<int>(std::min<int64_t>(PlainVolume(ch) + step, 100));
                ApplyVolume(v, ch);
                continue;
            }
            ForgetSound(ch);
            StopSoundChannel(ch);
            g_anFadeState[ch] = 0;
            SeamSoundStory().FadeOver();
        }
    }
    if (g_bVoiceDucking == 1) {
        // A loaded voice halves the headroom of music and environment sound.
        const bool voice = !Channel(SOUND_CH_VOICE).name.empty();
        for (int ch : {SOUND_CH_BGM, SOUND_CH_ENV}) {
            const int setting = ch == SOUND_CH_BGM ? g_nBgmVolume : g_nSeVolume;
            CSoundChannel& c = Channel(ch);
            if (voice) {
                // A setting of 40 gives 100 - 60 / 2 = 70.
                const int target = 100 - (100 - setting) / 2;
                if (c.attenuation != target && c.buffer) ApplyVolume(target, ch);
            } else if (g_anFadeState[ch] == 0 && c.attenuation != setting) {
                // Held back during a fade, which the plain setting would undo.
                SetVolume(setting, ch);
            }
        }
    }
}
