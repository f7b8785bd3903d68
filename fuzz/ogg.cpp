// Opens the input as an Ogg Vorbis stream through our stream (the archive-window callbacks),
// decodes, seeks back as a loop does, decodes again and closes; for the channel formats of
// music and of sound effects.
#include "sound/OggStream.h"
#include "sound/SoundFormat.h"
#include "support/FuzzInput.h"
#include "support/OggReading.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static testing_support::FuzzInput input;
    input.Next(data, size);
    for (SoundFormat channel : {SoundFormat{44100, 2, 16}, SoundFormat{22050, 1, 16}}) {
        COggStream ogg;
        if (ogg.Open(testing_support::ReaderOver(data, size), channel) != 0) return 0;
        testing_support::ReadAsTheRefillsDo(ogg, channel);
        ogg.Close();
    }
    return 0;
}
