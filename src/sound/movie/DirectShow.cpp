/*
 * Plays one movie at a time: a worker thread steps the stream, which writes due frames into the
 * DirectDraw manager's movie surface, and posts a message so that PresentFrame can put them on
 * screen. StartThread has to come before Open, which gives up without the DirectDraw manager
 * handed over there. The stream is worked on under m_lock, which nested calls take again, so the
 * lock has to be re-entrant. Besides the lock, a run flag and a busy flag let a caller park the
 * worker outside any update while a movie is closed or halted.
 */
#include "sound/movie/DirectShow.h"

#include <algorithm>
#include <chrono>
#include <thread>

#include "central/Central.h"
#include "platform/Clock.h"
#include "platform/DirectDrawMgr.h"
#include "platform/Services.h"
#include "platform/TextCodec.h"
#include "platform/Window.h"
#include "savedata/Settings.h"
#include "sound/SoundVolume.h"

using namespace platform;

namespace {

constexpr uint32_t kTickMs = 30;

CDirectShow* g_pMoviePlayer = nullptr;

void ShowMovieError(const char* utf8) { ShowEngineError(Utf8ToCp932(utf8)); }

}  // namespace

CDirectShow* MoviePlayer() { return g_pMoviePlayer; }
void SetMoviePlayer(CDirectShow* player) { g_pMoviePlayer = player; }

// The movie surface of the DirectDraw manager as the place frames are converted to.
class CDirectShow::SurfaceTarget final : public IMovieFrameTarget {
public:
    explicit SurfaceTarget(CDirectDrawMgr* ddraw) : m_ddraw(ddraw) {}
    uint8_t* LockFrame(int& pitch) override { return m_ddraw ? m_ddraw->LockMovieSurface(pitch) : nullptr; }
    void UnlockFrame() override {
        if (m_ddraw) m_ddraw->UnlockMovieSurface();
    }

private:
    CDirectDrawMgr* m_ddraw;
};

CDirectShow::CDirectShow() = default;

CDirectShow::~CDirectShow() {
    // The worker is ended first, because Run uses members that are destroyed right after this.
    Stop();
    Close();
}

int CDirectShow::StartThread(CWindow* window, CDirectDrawMgr* ddraw) {
    m_hWnd = window;
    m_pDirectDraw = ddraw;
    m_nVolume = g_nBgmVolume;
    // The flags are set before the thread starts, since Run reads them at once; clearing m_quit
    // lets a stopped player start again.
    m_quit = false;
    m_bRunFlag = 1;
    return Start();
}

void CDirectShow::Stop() {
    {
        // Without the mutex the notify could fall between the worker's test and its sleep and be
        // lost.
        std::lock_guard lk(m_wakeMutex);
        m_quit = true;
    }
    m_wake.notify_all();
    CThread::Stop();
}

// With 0 this blocks until the update in progress is over. The worker must not call it, as its own
// busy flag would never drop, and neither must a thread holding m_lock, which the update needs to
// finish.
void CDirectShow::SetThreadRunning(int flag) {
    {
        std::lock_guard lk(m_wakeMutex);
        m_bRunFlag = flag ? 1 : 0;
    }
    m_wake.notify_all();
    // The worker sets busy before it reads the flag, so once busy reads 0 here no update runs
    // or starts until the flag is set again.
    if (!flag)
        while (m_bBusy.load()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

int CDirectShow::Run() {
    while (!m_quit.load()) {
        {
            std::unique_lock lk(m_wakeMutex);
            m_wake.wait(lk, [&] { return m_quit.load() || m_bRunFlag.load() != 0; });
        }
        if (m_quit.load()) break;
        m_bBusy = 1;
        uint32_t wait = kTickMs;
        // The flag is read again now that busy is set: it may have been cleared since the wait
        // above, and then this round does no update.
        if (m_bRunFlag.load()) {
            ReleaseLockCount guard(m_lock);
            const uint32_t t0 = Clock().NowMs();
            UpdateFrame();
            const uint32_t spent = ElapsedMs(Clock().NowMs(), t0);
            const bool showing = !m_bPaused && m_bOpen && m_bHasVideo && m_bVideoEnabled;
            // A movie on show waits as long as the stream asks, but at least 1 ms. Otherwise the
            // rest of the tick is waited out: 12 ms spent leave 18, and 30 or more leave 0.
            wait = showing ? std::max<uint32_t>(m_stream.NextWaitMs(kTickMs, spent), 1) : kTickMs - std::min(spent, kTickMs);
        }
        // Busy drops before the wait, so a caller parking the worker does not have to sit out the
        // tick.
        m_bBusy = 0;
        if (WaitStop(wait)) break;
    }
    return 0;
}

int CDirectShow::Open(std::string_view path) {
    if (path.empty()) return -1;
    if (!m_pDirectDraw) {
        ShowMovieError("DirectDrawオブジェクト作成に失敗しています。\nムービー再生を中止します。");
        return -1;
    }
    // This comes before the lock is taken: Close waits for the worker, which may need the lock to
    // finish its update.
    Close();
    ReleaseLockCount guard(m_lock);
    switch (m_stream.Open(path, {}, true)) {
        case CMovieStream::OpenResult::Ok: break;
        case CMovieStream::OpenResult::NoBackEnd:
            m_stream.Close();
            ShowMovieError("ムービーの初期化エラーです。 \nCoCreateInstance( CLSID_AMMultiMediaStream )\nドライバを最新の物に更新してください。");
            return -1;
        case CMovieStream::OpenResult::Unreadable:
            m_stream.Close();
            ShowEngineError(Utf8ToCp932("ムービーの読み込みエラーです。\n") + std::string(path));
            return -1;
        case CMovieStream::OpenResult::NoPicture:
            // A file without a picture closes the player again without a message.
            m_stream.Close();
            return -1;
    }
    const Size size = m_stream.OutputSize();
    m_nWidth = size.w;
    m_nHeight = size.h;
    m_bFullSize = m_nWidth >= kVirtualW && m_nHeight >= kVirtualH ? 1 : 0;
    // The flags are still 0 from Close here and are raised only once the surface exists, so a
    // failure leaves the player closed.
    if (!m_pDirectDraw->CreateMovieSurface(m_nWidth, m_nHeight)) {
        ShowMovieError("ムービーの初期化エラーです。\nm_pDirectDraw->CreateMovieSurface()\nドライバを最新の物に更新してください。");
        m_stream.Close();
        return -1;
    }
    m_bSurfaceReady = m_bVideoEnabled = m_bHasVideo = 1;
    m_bHasAudio = m_stream.HasSound() ? 1 : 0;
    m_bOpen = 1;
    m_bPaused = 0;
    m_broken = false;
    // A frame message of an earlier movie may have gone unanswered.
    m_framePosted = false;
    m_llSavedTime = 0;
    // Counted in units of 100 ns: 40000 microseconds a frame become 400000.
    m_llTimePerFrame = m_stream.Info().frameUs * 10;
    m_szName = std::string(path);
    return 0;
}

void CDirectShow::Close() {
    // The worker is held outside any update while the stream goes.
    const int wasRunning = m_bRunFlag.load();
    SetThreadRunning(0);
    {
        ReleaseLockCount guard(m_lock);
        m_stream.Close();
        m_bSurfaceReady = m_bVideoEnabled = 0;
        m_bOpen = m_bHasVideo = m_bHasAudio = 0;
        m_bPaused = 0;
        m_llSavedTime = 0;
    }
    if (wasRunning) SetThreadRunning(1);
}

void CDirectShow::ApplyVolume() {
    if (!m_bHasAudio) return;
    // With the music switch off the movie runs silent; with it on, attenuation 20 becomes level
    // -200.
    m_stream.SetLevel(g_bBgmOn == 1 ? ToDirectSoundVolume(m_nVolume) : kSoundLevelMin);
}

int CDirectShow::Play() {
    ReleaseLockCount guard(m_lock);
    if (!m_stream.IsOpen()) return -1;
    // A running stream is stopped before the seek. This may set m_bPaused, which is why the flag
    // is cleared at the end.
    Pause();
    ApplyVolume();
    m_stream.Seek(0);
    m_stream.Start();
    m_bPaused = 0;
    return 0;
}

int CDirectShow::Pause() {
    ReleaseLockCount guard(m_lock);
    if (!m_stream.IsOpen()) return -1;
    // A stream that already stands still is left as it is, and the result is 0 all the same.
    if (m_stream.IsRunning()) {
        m_bPaused = 1;
        m_stream.Stop();
        m_llSavedTime = m_stream.TimeMs() * 10000;
    }
    return 0;
}

int CDirectShow::Resume() {
    ReleaseLockCount guard(m_lock);
    if (!m_stream.IsOpen()) return -1;
    if (m_bPaused) {
        m_bPaused = 0;
        // The stream held its time while paused: it goes on from there.
        if (!m_stream.IsRunning()) m_stream.Start();
    }
    return 0;
}

int CDirectShow::Halt() {
    const bool held = m_bOpen && m_bRunFlag.load();
    // The worker is parked so that no frame is being written when the stream stops. UpdateFrame
    // therefore calls Pause and not Halt, which would wait for the worker's own busy flag.
    if (held) SetThreadRunning(0);
    const int result = Pause();
    if (m_bOpen) SetThreadRunning(1);
    return result;
}

bool CDirectShow::IsRunning() {
    ReleaseLockCount guard(m_lock);
    return m_stream.IsOpen() && m_stream.IsRunning();
}

int CDirectShow::SetLoop(int loop) {
    if (loop == m_bLoop) return 1;
    m_bLoop = loop;
    return 0;
}

int64_t CDirectShow::GetTime() {
    ReleaseLockCount guard(m_lock);
    return m_stream.IsOpen() ? m_stream.TimeMs() : -1;
}

int64_t CDirectShow::GetFrame() {
    ReleaseLockCount guard(m_lock);
    if (!m_stream.IsOpen() || m_llTimePerFrame <= 0) return 0;
    // At 400000 units a frame, 1000 ms make 10000000 / 400000 = frame 25; a started frame is
    // rounded down.
    return m_stream.TimeMs() * 10000 / m_llTimePerFrame;
}

void CDirectShow::Seek(int64_t ms) {
    ReleaseLockCount guard(m_lock);
    if (!m_stream.IsOpen()) return;
    const bool running = m_stream.IsRunning();
    m_stream.Stop();
    m_stream.Seek(ms);
    m_llSavedTime = ms * 10000;
    // A stream that was paused or stopped stays so at its new time.
    if (running) m_stream.Start();
}

int64_t CDirectShow::GetDuration() {
    ReleaseLockCount guard(m_lock);
    return m_stream.IsOpen() ? m_stream.Info().durationMs : -1;
}

int CDirectShow::SetVolume(int v) {
    ReleaseLockCount guard(m_lock);
    // The value is kept even when the movie has no sound or the music switch is off; a later Play
    // of a movie with sound goes by it.
    m_nVolume = v < 0 ? 0 : v > 100 ? 100 : v;
    if (!m_bHasAudio) return -1;
    if (g_bBgmOn == 1) m_stream.SetLevel(ToDirectSoundVolume(m_nVolume));
    return 0;
}

// Takes a level, not an attenuation, and passes by both m_nVolume and the music switch; the next
// Play sets the level from those two again.
void CDirectShow::SetAudioLevel(int level) {
    ReleaseLockCount guard(m_lock);
    if (m_bHasAudio) m_stream.SetLevel(level);
}

void CDirectShow::SetPos(int x, int y) {
    m_nX = x;
    m_nY = y;
}

void CDirectShow::GetRect(Rect& rect) { rect = {m_nX, m_nY, m_nX + m_nWidth, m_nY + m_nHeight}; }

void CDirectShow::UpdateFrame() {
    ReleaseLockCount guard(m_lock);
    if (m_bPaused || !m_bOpen || !m_bHasVideo || !m_bVideoEnabled) return;
    SurfaceTarget target(m_pDirectDraw);
    switch (m_stream.Update(target)) {
        case CMovieStream::Step::Shown:
            // At most one frame message is on its way: later frames post nothing until
            // PresentFrame clears the mark.
            if (m_hWnd && !m_framePosted.exchange(true)) m_hWnd->PostMessage(WM_MOVIEFRAME, 0, 0);
            break;
        case CMovieStream::Step::Ended:
            if (m_bLoop) {
                // Pause leaves the stream stopped, so Seek does not restart it and Play does, with
                // the volume applied anew.
                Pause();
                Seek(0);
                Play();
            } else {
                // The movie screen sees the paused, non-looping player and ends.
                Pause();
            }
            break;
        case CMovieStream::Step::Broken:
            // A file that breaks off ends the movie, looping or not.
            m_broken = true;
            m_bLoop = 0;
            Pause();
            break;
        case CMovieStream::Step::Nothing: break;
    }
}

void CDirectShow::PresentFrame() {
    // Cleared before the picture is shown, so that a frame finished from here on posts a message
    // of its own.
    m_framePosted = false;
    ReleaseLockCount guard(m_lock);
    if (!m_bOpen || m_bPaused || !m_bSurfaceReady || !m_pDirectDraw) return;
    m_pDirectDraw->ShowMovieFrame(m_nWidth, m_nHeight, m_nX, m_nY);
}

int CDirectShow::CopyFrame(std::span<uint8_t> pixels, int stride, int height) {
    ReleaseLockCount guard(m_lock);
    // A paused movie can still be copied, which PresentFrame would not show.
    if (!m_pDirectDraw || !m_bSurfaceReady) return 0;
    return m_pDirectDraw->CopyMovieFrame(pixels, stride, height, m_nX, m_nY);
}

bool CDirectShow::TakeStreamBroken(std::string& path) {
    ReleaseLockCount guard(m_lock);
    if (!m_broken) return false;
    // Each break is reported once. Close leaves the mark and the name alone, so they can still be
    // fetched after it, while a successful Open drops the mark.
    m_broken = false;
    path = m_szName;
    return true;
}
