#pragma once
#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/ZeroedAllocator.h"
#include "sound/OggStream.h"
#include "sound/SoundBuffer.h"
#include "sound/SoundFormat.h"
#include "sound/SoundNotify.h"
#include "sound/WaveReader.h"

class CArc;

// One of the 19 streamed channels: a two-second looping buffer in two halves, its events for
// the refill thread, and the source it plays.
struct CSoundChannel {
    static constexpr uint32_t kPcmBytes = 529200;  // three seconds of 44,100 Hz stereo

    std::unique_ptr<CSoundBuffer> buffer;  // null until created
    SoundFormat format;                    // fixed at creation
    uint32_t bufferBytes = 0;
    CSoundNotify notify;                   // events 0 start, 1 half, 2 stopped
    CSoundAck stopAck;
    std::string name;                      // file name of the current sound; empty when idle
    std::atomic<int> endHalf{-1};          // half holding the end of the data, -1 while streaming
    std::atomic<int> ended{0};             // 1 once the sound has played out
    std::atomic<uint32_t> playSerial{0};   // counts the plays, to tell a stale end message
    CWaveReader wave;
    COggStream ogg;
    CArc* sourceArc = nullptr;             // the archive of the current file, null for a loose file
    // The decode buffer, kPcmBytes (zero pages until first written).
    std::vector<uint8_t, platform::ZeroedAllocator<uint8_t>> pcm;
    int attenuation = 0;
    int32_t loopStart = -1;                // loop points in frames (music only), -1 unused
    int32_t loopEnd = -1;
};
