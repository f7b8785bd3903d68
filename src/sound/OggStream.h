#pragma once
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

#include "archive/ArcEntryReader.h"
#include "sound/OggPageMap.h"
#include "sound/PcmConverter.h"
#include "sound/SoundFormat.h"

// The window libvorbisfile reads through: an archive entry (or a whole loose file), every read
// positioned on the shared file and clamped to the entry, shown to the library as the pages of
// its Vorbis stream alone (OggPageMap); the position is one in the stream shown.
struct OggSlice {
    ArcEntryReader reader;
    OggPageMap pages;
    uint64_t position = 0;
    uint64_t readFrom = 0;  // where the library's current reading began (its last seek)

    // Takes the entry and finds its stream's pages. False when it holds no Vorbis stream.
    bool Setup(ArcEntryReader entry);
};

size_t OggSliceRead(void* buffer, size_t itemSize, size_t itemCount, void* slice);
int OggSliceSeek(void* slice, int64_t offset, int whence);
int OggSliceClose(void* slice);
long OggSliceTell(void* slice);

// The Ogg Vorbis source of a channel. Samples are delivered in the channel's format: a stream
// of another rate or channel count is converted, one in the channel's format is copied as
// libvorbisfile gives it. One lock serialises open, close, decode and seek.
class COggStream {
public:
    COggStream();
    ~COggStream();
    COggStream(const COggStream&) = delete;
    COggStream& operator=(const COggStream&) = delete;

    // 0, or -1 after the message of the failure (an empty reader fails silently).
    int Open(ArcEntryReader reader, SoundFormat channelFormat);
    // 1, or 0 when the decoder could not be cleared. Closing a closed stream gives 1.
    int Close();
    // Decodes channel-format bytes into pcm from start towards want (a multiple of the block
    // align); with loopEnd >= 0 the decode stops at that frame. Returns the index one past the
    // last byte written; less than want means the data ended (or a decode error).
    uint32_t Decode(uint8_t* pcm, uint32_t start, uint32_t want, int64_t loopEnd = -1);
    // Positions at a frame of the channel's format. 1, or 0 after a message.
    int Seek(int64_t frame);
    // True when nothing more can be decoded.
    bool AtEnd();
    bool IsOpen() const { return m_open; }
    // Decoder position in frames of the channel's format.
    uint32_t Position() const { return m_position; }
    const SoundFormat& SourceFormat() const { return m_src; }

private:
    void CloseLocked();
    bool SeekSource(int64_t frame);

    std::mutex m_lock;
    struct Decoder;  // the libvorbisfile state, kept out of this header
    std::unique_ptr<Decoder> m_decoder;
    bool m_open = false;
    bool m_eof = false;
    OggSlice m_slice;
    SoundFormat m_src;
    SoundFormat m_dst;
    CPcmConverter m_conv;
    std::vector<int16_t> m_scratch;
    std::atomic<uint32_t> m_position{0};
};
