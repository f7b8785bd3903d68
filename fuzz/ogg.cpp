// Opens the input as an Ogg Vorbis stream through our stream (the archive-window callbacks),
// decodes, seeks back as a loop does, decodes again and closes; for the channel formats of
// music and of sound effects.
#include <vector>

#include "sound/OggStream.h"
#include "sound/SoundFormat.h"
#include "support/FuzzInput.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static testing_support::FuzzInput input;
    input.Next(data, size);
    static std::vector<uint8_t> half(88200);
    for (SoundFormat channel : {SoundFormat{44100, 2, 16}, SoundFormat{22050, 1, 16}}) {
        COggStream ogg;
        if (ogg.Open(testing_support::ReaderOver(data, size), channel) != 0) return 0;
        const uint32_t want = static_cast<uint32_t>(half.size() / channel.BlockAlign() * channel.BlockAlign());
        for (int i = 0; i < 8 && !ogg.AtEnd(); ++i) ogg.Decode(half.data(), 0, want);
        ogg.Seek(0);
        ogg.Decode(half.data(), 0, want, 100);
        ogg.Seek(ogg.Position() / 2);
        ogg.Decode(half.data(), 0, want);
        ogg.Close();
    }
    return 0;
}
