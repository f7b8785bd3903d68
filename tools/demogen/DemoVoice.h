#pragma once
#include <string>
#include <vector>

namespace demovoice {

// A voiced line of the demo: mono samples in -1..1 at 22.05 kHz, written as Ogg Vorbis or WAVE.
struct VoiceLine {
    std::string name;  // without extension
    bool ogg = true;
    int rate = 22050;
    std::vector<float> mono;
};

// Akari's voiced lines: syllables of a sung vowel under a speaking pitch, words apart by short
// pauses, phrases by longer ones, so the mouth has real pauses to rest in.
std::vector<VoiceLine> DemoVoiceLines();

}  // namespace demovoice
