/*
 * Maps an attenuation to a level on a square curve, and a level to linear gain: 20 gives -200,
 * which gives 26029.
 */
#include "sound/SoundVolume.h"

#include <algorithm>
#include <cmath>

int ToDirectSoundVolume(int attenuation) {
    int v = std::clamp(attenuation, 0, 100);
    if (v == 100) return kSoundLevelMin;
    return -(v * v) / 2;
}

int32_t GainFromLevel(int level) {
    if (level <= kSoundLevelMin) return 0;
    if (level >= 0) return 32768;
    return static_cast<int32_t>(std::lround(32768.0 * std::pow(10.0, level / 2000.0)));
}
