#pragma once
#include <cstdint>

// Attenuations run from 0 (full level) to 100 (silent); levels are hundredths of a decibel.
constexpr int kSoundLevelMin = -10000;

// The level of an attenuation: -(v x v) / 2, and silence at 100. v is clamped to 0..100.
int ToDirectSoundVolume(int attenuation);

// The linear gain of a level in Q15 (32768 is unity); 0 at kSoundLevelMin and below.
int32_t GainFromLevel(int level);
