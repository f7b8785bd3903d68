#pragma once
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "platform/File.h"
#include "platform/Geometry.h"

namespace platform {

// What an opened movie holds: the picture's size, the time of one frame, the whole length, and
// whether it has a picture and sound.
struct MovieInfo {
    int width = 0;
    int height = 0;
    int64_t frameUs = 0;      // time per frame, microseconds
    int64_t durationMs = -1;  // -1 when unknown
    bool hasVideo = false;
    bool hasAudio = false;
};

enum class MovieRead { Frame, End, Error };

// One movie being decoded: the picture converted to 32-bit B, G, R, A top-down rows of the
// output size chosen at opening, the sound to interleaved 16-bit stereo at 44,100 Hz.
// Used by one thread at a time.
class IMovieDecoder {
public:
    static constexpr int kAudioRate = 44100;

    virtual ~IMovieDecoder() = default;
    virtual const MovieInfo& Info() const = 0;
    // The output picture size (the movie's own unless another was asked for).
    virtual Size OutputSize() const = 0;

    // Decodes the next picture (ahead 0) or the one after it (ahead 1) once, and tells its start
    // time; End after the last one, Error when the file breaks off. A picture that fails to
    // decode is skipped.
    virtual MovieRead PeekFrame(int64_t& ptsMs, int ahead = 0) = 0;
    // Converts the next picture into dst (pitch bytes a row, output size) and lets it go.
    virtual void ConvertFrame(uint8_t* dst, int pitch) = 0;
    // Lets the next picture go unconverted (a late frame is dropped).
    virtual void DropFrame() = 0;

    // Decodes sound ahead until at least frames stereo frames wait or the sound has ended.
    virtual void FillAudio(size_t frames) = 0;
    // Moves up to maxFrames decoded stereo frames to the end of out; the count moved.
    virtual size_t TakeAudio(std::vector<int16_t>& out, size_t maxFrames) = 0;
    // True once the sound stream has ended and every decoded frame was taken.
    virtual bool AudioDrained() const = 0;

    // Goes to the key frame at or before ms; the pictures and sound before ms that follow are
    // the caller's to drop. False when the file cannot seek.
    virtual bool Seek(int64_t ms) = 0;
};

// Opens movies of any container and coding the back end reads.
class IMovieOpener {
public:
    virtual ~IMovieOpener() = default;
    // output: the picture size to convert to ({0, 0}: the movie's own). Null when the file is
    // not a movie the back end can decode.
    virtual std::unique_ptr<IMovieDecoder> Open(std::unique_ptr<IFile> file, Size output) = 0;
};

}  // namespace platform
