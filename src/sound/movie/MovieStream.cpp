/*
 * Plays one movie by comparing each frame's time with a running clock. Open builds the decoder and
 * attaches the sound to the mixer; after Start, repeated calls of Update top up the sound, read
 * the clock and show, drop or hold back frames. While sound remains, the clock comes from the
 * frames the mixer has taken; without it, from an anchor, a pair of movie time and program time.
 * Stop keeps the time reached, and Start goes on from there.
 */
#include "sound/movie/MovieStream.h"

#include <vector>

#include "platform/Clock.h"
#include "platform/FileSystem.h"
#include "platform/Services.h"
#include "sound/SoundGlobals.h"
#include "sound/SoundManager.h"

using namespace platform;

CMovieStream::OpenResult CMovieStream::Open(std::string_view path, Size output, bool withSound) {
    Close();
    IMovieOpener* opener = GetServices().movies;
    if (!opener) return OpenResult::NoBackEnd;
    IFileSystem* fs = GetServices().fileSystem;
    std::unique_ptr<IFile> file = fs ? fs->OpenRead(path) : nullptr;
    if (!file) return OpenResult::Unreadable;
    std::unique_ptr<IMovieDecoder> decoder = opener->Open(std::move(file), output);
    if (!decoder) return OpenResult::Unreadable;
    if (!decoder->Info().hasVideo || decoder->OutputSize().w <= 0 || decoder->OutputSize().h <= 0)
        return OpenResult::NoPicture;
    m_decoder = std::move(decoder);
    m_info = m_decoder->Info();
    // Update needs a frame length to time the end of the last picture, so a missing one becomes
    // about a thirtieth of a second.
    if (m_info.frameUs <= 0) m_info.frameUs = 33333;
    m_soundOn = withSound && m_info.hasAudio && g_bSoundReady;
    m_audio.Clear();
    m_audio.SetPlaying(false);
    if (m_soundOn) g_SoundManager.Mixer().Attach(&m_audio);
    m_running = false;
    // A movie without sound counts as played out from the start, which puts TimeMs on the
    // program's clock.
    m_soundOut = !m_soundOn;
    m_soundBaseMs = 0;
    m_lastShownMs = -1;
    m_shown = m_dropped = 0;
    Anchor(0);
    return OpenResult::Ok;
}

void CMovieStream::Close() {
    // m_soundOn is set exactly when Open attached the sound, so it also tells whether there is
    // something to detach.
    if (m_soundOn) g_SoundManager.Mixer().Detach(&m_audio);
    m_soundOn = false;
    m_audio.SetPlaying(false);
    m_audio.Clear();
    m_decoder.reset();
    m_info = {};
    m_running = false;
}

Size CMovieStream::OutputSize() const { return m_decoder ? m_decoder->OutputSize() : Size{}; }

void CMovieStream::Anchor(int64_t ms) {
    m_baseMs = ms;
    m_anchor = Clock().NowMs();
}

int64_t CMovieStream::SoundTimeMs() const {
    return m_soundBaseMs + static_cast<int64_t>(m_audio.HeardAt(Clock().NowMs()) * 1000 / IMovieDecoder::kAudioRate);
}

int64_t CMovieStream::TimeMs() {
    if (!m_running) return m_baseMs;
    if (!m_soundOut) return SoundTimeMs();
    return m_baseMs + ElapsedMs(Clock().NowMs(), m_anchor);
}

void CMovieStream::Start() {
    if (!m_decoder || m_running) return;
    // A fresh anchor at the held time keeps the pause from being counted as playing time.
    Anchor(m_baseMs);
    m_running = true;
    m_audio.SetPlaying(true);
}

void CMovieStream::Stop() {
    if (!m_running) return;
    // Must come before m_running is cleared, since TimeMs returns the old base once the movie is
    // stopped.
    m_baseMs = TimeMs();
    m_running = false;
    m_audio.SetPlaying(false);
}

bool CMovieStream::Seek(int64_t ms) {
    if (!m_decoder) return false;
    if (ms < 0) ms = 0;
    const bool ok = m_decoder->Seek(ms);
    m_audio.Clear();
    // Clear has put the played count back to 0, so the sound's time is counted from ms on.
    m_soundBaseMs = ms;
    m_soundOut = !m_soundOn;
    m_lastShownMs = -1;
    Anchor(ms);
    return ok;
}

void CMovieStream::FeedSound() {
    if (!m_soundOn || m_soundOut) return;
    const size_t queued = m_audio.Queued();
    // Only the shortfall is decoded: with 0.1 s queued of the 0.3 s wanted, 0.2 s is asked for.
    if (queued < kSoundAhead) {
        m_decoder->FillAudio(kSoundAhead - queued);
        std::vector<int16_t> pcm;
        if (m_decoder->TakeAudio(pcm, kSoundAhead - queued) > 0) m_audio.Push(pcm);
    }
    // Once the sound has played out the program's clock takes over where it ended.
    if (m_decoder->AudioDrained() && m_audio.Queued() == 0) {
        const int64_t now = SoundTimeMs();
        m_soundOut = true;
        Anchor(now);
    }
}

CMovieStream::Step CMovieStream::Update(IMovieFrameTarget& target) {
    if (!m_decoder || !m_running) return Step::Nothing;
    FeedSound();
    const int64_t t = TimeMs();
    const int64_t frameMs = m_info.frameUs / 1000;
    // A frame whose successor is already due is late: it is decoded, not shown.
    for (;;) {
        int64_t pts = 0;
        const platform::MovieRead r = m_decoder->PeekFrame(pts);
        if (r == platform::MovieRead::Error) return Step::Broken;
        // The last picture keeps its own time: shown at 1000 with 33 ms a frame, the movie ends
        // from 1033 on.
        if (r == platform::MovieRead::End) return t >= m_lastShownMs + frameMs ? Step::Ended : Step::Nothing;
        if (pts > t) return Step::Nothing;
        int64_t nextPts = 0;
        // With frames at 0, 33 and 66 and the clock at 70, the first two are dropped and the third
        // is shown.
        if (m_decoder->PeekFrame(nextPts, 1) == platform::MovieRead::Frame && nextPts <= t) {
            m_decoder->DropFrame();
            ++m_dropped;
            continue;
        }
        int pitch = 0;
        uint8_t* dst = target.LockFrame(pitch);
        // Without pixels to write, the frame is still taken off the decoder, or the next update
        // would meet it again.
        if (dst) m_decoder->ConvertFrame(dst, pitch);
        else m_decoder->DropFrame();
        target.UnlockFrame();
        m_lastShownMs = pts;
        ++m_shown;
        return Step::Shown;
    }
}

uint32_t CMovieStream::NextWaitMs(uint32_t tickMs, uint32_t spentMs) {
    uint32_t wait = spentMs >= tickMs ? 0 : tickMs - spentMs;
    int64_t pts = 0;
    if (m_decoder && m_running && m_decoder->PeekFrame(pts) == platform::MovieRead::Frame) {
        // For a frame due at 100 with the clock at 90 this gives 11, so a planned wait of 25 is
        // cut to 11.
        const int64_t until = pts - TimeMs() + 1;
        if (until < static_cast<int64_t>(wait)) wait = until > 0 ? static_cast<uint32_t>(until) : 0;
    }
    return wait;
}
