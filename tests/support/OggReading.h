#pragma once
// An Ogg stream read as the refills read it, for the fuzz target and the tests of crafted
// streams.
#include <cstdint>
#include <vector>

#include "sound/OggStream.h"
#include "sound/SoundFormat.h"

namespace testing_support {

// Halves of a second decoded until the end (at most eight), back to the start as a loop goes
// and decoded to a loop end, then a seek to half-way and one more half. The frames decoded.
inline uint64_t ReadAsTheRefillsDo(COggStream& ogg, SoundFormat channel) {
    static std::vector<uint8_t> half(88200);
    const uint32_t want = static_cast<uint32_t>(half.size() / channel.BlockAlign() * channel.BlockAlign());
    uint64_t bytes = 0;
    for (int i = 0; i < 8 && !ogg.AtEnd(); ++i) bytes += ogg.Decode(half.data(), 0, want);
    ogg.Seek(0);
    bytes += ogg.Decode(half.data(), 0, want, 100);
    ogg.Seek(ogg.Position() / 2);
    bytes += ogg.Decode(half.data(), 0, want);
    return bytes / channel.BlockAlign();
}

}  // namespace testing_support
