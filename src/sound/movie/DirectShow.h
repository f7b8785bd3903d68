#pragma once
#include <array>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <span>
#include <string>
#include <string_view>

#include "platform/Geometry.h"
#include "platform/Msg.h"
#include "platform/Thread.h"
#include "sound/movie/MovieStream.h"

namespace platform {
class CWindow;
class CDirectDrawMgr;
}  // namespace platform

// Posted by the movie worker when a new frame waits in the movie surface; the main thread
// presents it (the worker never calls the display).
inline constexpr uint32_t WM_MOVIEFRAME = platform::WM_USER + 3;

// The movie player: one movie file at a time, its picture decoded into the movie surface of
// the DirectDraw manager, its sound on the mixer. A worker thread of its own shows the frame
// due about every 30 ms while the run flag is set. The virtual operations keep their slot
// order after CThread's.
class CDirectShow : public platform::CThread {
public:
    CDirectShow();
    ~CDirectShow() override;

    // Keeps the window and the DirectDraw manager, takes the music volume and starts the worker;
    // nonzero on failure.
    int StartThread(platform::CWindow* window, platform::CDirectDrawMgr* ddraw);
    // Run flag := flag; waits while the worker is inside an update. 0 leaves the worker idle.
    void SetThreadRunning(int flag);
    // Ends the worker (the stop event set and the thread joined).
    void Stop() override;

    // 0, or -1 after the message of what failed (a file without a picture fails silently).
    virtual int Open(std::string_view path);
    virtual void Close();
    // 0, -1 without a stream.
    virtual int Play();
    virtual int Resume();
    // 0, -1 when not running.
    virtual int Pause();
    virtual int Halt();
    virtual bool IsRunning();
    virtual int GetLoop() { return m_bLoop; }
    // 1 when the flag is unchanged, else it is stored and 0 returned.
    virtual int SetLoop(int loop);
    // ms, -1 without a stream.
    virtual int64_t GetTime();
    virtual int64_t GetFrame();
    virtual void Seek(int64_t ms);
    virtual int64_t GetDuration();
    // The attenuation v (0 full .. 100 silent) through the attenuation law while music is on;
    // only kept while it is off. -1 without sound (v still kept), else 0.
    virtual int SetVolume(int v);
    virtual int GetVolume() { return m_nVolume; }
    virtual int* VideoEnabledRef() { return &m_bVideoEnabled; }
    virtual int HasVideo() { return m_bHasVideo; }
    virtual int HasAudio() { return m_bHasAudio; }
    virtual int IsPaused() { return m_bPaused; }
    virtual int IsFullSize() { return m_bFullSize; }
    virtual void SetPos(int x, int y);
    virtual void GetRect(platform::Rect& rect);

    // The sound's level in hundredths of a decibel, set directly (-10000 silences it, as when
    // the music is switched off); nothing without sound.
    void SetAudioLevel(int level);
    // The worker's step: the frame due into the movie surface, the end of the stream handled.
    void UpdateFrame();
    // Main thread, on WM_MOVIEFRAME: the frame the worker left in the movie surface is shown.
    void PresentFrame();
    // Copies the movie surface at the picture's position into a 32-bit top-down buffer (the
    // yes/no box over a paused movie); shown on the screen instead when it does not fit.
    int CopyFrame(std::span<uint8_t> pixels, int stride, int height);
    // True once, after the file broke off during playing (the movie ended paused); the path.
    bool TakeStreamBroken(std::string& path);
    uint32_t FramesShown() const { return m_stream.FramesShown(); }
    uint32_t FramesDropped() const { return m_stream.FramesDropped(); }
    const std::string& Path() const { return m_szName; }

protected:
    int Run() override;

private:
    class SurfaceTarget;
    void ApplyVolume();

    std::atomic<int> m_bBusy{0};
    std::atomic<int> m_bRunFlag{1};
    platform::CWindow* m_hWnd = nullptr;
    platform::CDirectDrawMgr* m_pDirectDraw = nullptr;
    CMovieStream m_stream;
    int64_t m_llSavedTime = 0;
    std::string m_szName;
    int m_bSurfaceReady = 0;
    int m_bVideoEnabled = 0;
    int m_bOpen = 0;
    std::atomic<int> m_bPaused{0};
    std::atomic<int> m_bLoop{0};
    int64_t m_llTimePerFrame = 0;  // 100-ns units
    int m_bHasVideo = 0;
    int m_bHasAudio = 0;
    int m_nVolume = 100;
    int m_nX = 0;
    int m_nY = 0;
    int m_nWidth = 0;
    int m_nHeight = 0;
    int m_bFullSize = 0;
    bool m_broken = false;
    std::atomic<bool> m_framePosted{false};
    std::atomic<bool> m_quit{false};
    std::mutex m_wakeMutex;
    std::condition_variable m_wake;
};

// The movie screen's player, which the other screens reach (the yes/no box pauses it, the
// settings screen sets its volume); null while no movie screen exists.
CDirectShow* MoviePlayer();
void SetMoviePlayer(CDirectShow* player);
