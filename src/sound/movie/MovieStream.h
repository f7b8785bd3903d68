#pragma once
#include <cstdint>
#include <memory>
#include <string_view>

#include "platform/MovieDecoder.h"
#include "sound/movie/MovieAudio.h"

// Where a shown movie frame is converted to: 32-bit B, G, R, A rows of the output size.
class IMovieFrameTarget {
public:
    virtual ~IMovieFrameTarget() = default;
    // The pixels to write (null: nothing is written) and their pitch; Unlock follows.
    virtual uint8_t* LockFrame(int& pitch) = 0;
    virtual void UnlockFrame() = 0;
};

// One movie played against a clock: the sound's own (the frames the mixer has played) while
// it has sound, the program's clock otherwise. Each update shows the frame due, dropping the
// frames that are already late. Used from one thread at a time (the players lock around it).
class CMovieStream {
public:
    enum class OpenResult { Ok, NoBackEnd, Unreadable, NoPicture };
    enum class Step { Nothing, Shown, Ended, Broken };

    CMovieStream() = default;
    ~CMovieStream() { Close(); }
    CMovieStream(const CMovieStream&) = delete;
    CMovieStream& operator=(const CMovieStream&) = delete;

    // path: an engine path. output: the picture size to convert to ({0, 0}: the movie's own).
    // withSound: the sound goes to the mixer (when the sound manager is ready).
    OpenResult Open(std::string_view path, platform::Size output, bool withSound);
    void Close();
    bool IsOpen() const { return m_decoder != nullptr; }
    const platform::MovieInfo& Info() const { return m_info; }
    platform::Size OutputSize() const;
    // The sound plays on the mixer.
    bool HasSound() const { return m_soundOn; }

    // The clock runs from the current time, or holds it.
    void Start();
    void Stop();
    bool IsRunning() const { return m_running; }
    int64_t TimeMs();
    // To ms: the frames and the sound from there on. False when the file cannot seek.
    bool Seek(int64_t ms);
    void SetLevel(int level) { m_audio.SetLevel(level); }
    int Level() const { return m_audio.Level(); }

    // Keeps the sound decoded ahead, then shows the frame due into target. Ended once the
    // last frame has had its time; Broken when the file breaks off.
    Step Update(IMovieFrameTarget& target);

    // How long a worker waits before its next update: the tick, or less when the next frame
    // is due sooner, so a late tick does not make frames late.
    uint32_t NextWaitMs(uint32_t tickMs, uint32_t spentMs);

    uint32_t FramesShown() const { return m_shown; }
    uint32_t FramesDropped() const { return m_dropped; }

private:
    // Sound decoded ahead of what the mixer plays, in frames.
    static constexpr size_t kSoundAhead = platform::IMovieDecoder::kAudioRate * 3 / 10;

    void FeedSound();
    int64_t SoundTimeMs() const;
    void Anchor(int64_t ms);

    std::unique_ptr<platform::IMovieDecoder> m_decoder;
    platform::MovieInfo m_info;
    CMovieAudio m_audio;
    bool m_soundOn = false;
    bool m_soundOut = false;  // the sound has played out: the clock goes on alone
    bool m_running = false;
    int64_t m_baseMs = 0;      // movie time at the anchor
    uint32_t m_anchor = 0;     // the program's clock at the anchor
    int64_t m_soundBaseMs = 0; // movie time of the first sound frame since the last seek
    int64_t m_lastShownMs = -1;
    uint32_t m_shown = 0;
    uint32_t m_dropped = 0;
};
