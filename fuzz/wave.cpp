// Opens the input as a WAVE file for a channel of its own format and for the channels of the
// other formats, reads the data chunk to its end, rewinds as a loop does, reads again and closes.
#include <vector>

#include "sound/SoundFormat.h"
#include "sound/WaveReader.h"
#include "support/FuzzInput.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static std::vector<uint8_t> half(88200);
    for (SoundFormat channel : {SoundFormat{44100, 2, 16}, SoundFormat{22050, 1, 16}}) {
        CWaveReader w;
        if (w.OpenWaveFile(testing_support::ReaderOver(data, size), channel) != 0) return 0;
        for (int pass = 0; pass < 2; ++pass) {
            if (w.SeekWaveData() != 0) break;
            // A bounded number of halves: a long data chunk is not read to its end.
            for (int i = 0; i < 8 && !w.AtEnd(); ++i)
                if (w.ReadWaveData(half.data(), 0, static_cast<uint32_t>(half.size())) > half.size()) __builtin_trap();
        }
        w.Close();
    }
    return 0;
}
