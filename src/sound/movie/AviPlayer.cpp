#include "sound/movie/AviPlayer.h"

#include <algorithm>
#include <atomic>
#include <utility>
#include <vector>

#include "central/Central.h"
#include "platform/Clock.h"
#include "platform/Geometry.h"
#include "platform/Services.h"
#include "platform/ScreenPresenter.h"
#include "platform/Thread.h"
#include "platform/WinHook.h"
#include "platform/WinHookList.h"
#include "platform/Window.h"
#include "sound/movie/MovieStream.h"

using namespace platform;

int g_nAviDevice = 0;

namespace {

constexpr uint32_t kTickMs = 30;
constexpr int kPitch = kVirtualW * 4;

// The clip over the main window's picture: a worker decodes frames into the back picture,
// the main thread swaps it to the front and shows it; while open the front picture covers
// every present of the composed screen, as a child window over the client area would.
class CAviPlayer final : public CThread, public IWinHook, private IMovieFrameTarget {
public:
    ~CAviPlayer() override { Close(); }

    bool Open(std::string_view path) {
        Close();
        if (m_stream.Open(path, {kVirtualW, kVirtualH}, true) != CMovieStream::OpenResult::Ok) {
            m_stream.Close();
            return false;
        }
        m_front.assign(static_cast<size_t>(kPitch) * kVirtualH, 0);
        m_back.assign(m_front.size(), 0);
        m_ready = false;
        m_hasFrame = false;
        // A frame message of an earlier clip may have gone unanswered.
        m_posted = false;
        m_stream.SetLevel(0);
        ICentral* central = Central();
        m_window = central ? central->Window() : nullptr;
        if (m_window) m_window->Hooks().AddHook(this);
        m_stream.Start();
        Start();
        return true;
    }

    void Close() {
        CThread::Stop();
        if (m_window) m_window->Hooks().RemoveHook(this);
        const bool covered = m_hasFrame;
        m_window = nullptr;
        {
            ReleaseLockCount guard(m_lock);
            m_stream.Close();
            m_ready = false;
            m_hasFrame = false;
        }
        if (!covered) return;
        ICentral* central = Central();
        if (ScreenPresenter* screen = central ? central->Screen() : nullptr) {
            screen->SetCover(nullptr);
            screen->UpdateRect(0, 0, kVirtualW, kVirtualH, 0, 0);
            const Rect all{0, 0, kVirtualW, kVirtualH};
            screen->PresentScaled(&all);
        }
    }

    // Main thread: the newest decoded frame to the front, then onto the screen.
    void ShowFrame() {
        {
            ReleaseLockCount guard(m_lock);
            if (!m_ready) return;
            std::swap(m_front, m_back);
            m_ready = false;
            m_hasFrame = true;
        }
        ICentral* central = Central();
        ScreenPresenter* screen = central ? central->Screen() : nullptr;
        if (!screen) return;
        const PixelView view{m_front.data(), kPitch, kVirtualW, kVirtualH};
        screen->SetCover(&view);
        const Rect all{0, 0, kVirtualW, kVirtualH};
        screen->BitBltToWindow(0, 0, kVirtualW, kVirtualH, view, 0, 0);
        screen->PresentScaled(&all, &view);
    }

    // One worker step: the frame due into the back picture, announced to the main thread.
    void Step() {
        ReleaseLockCount guard(m_lock);
        if (m_stream.Update(*this) == CMovieStream::Step::Shown && m_window && !m_posted.exchange(true))
            m_window->PostMessage(WM_AVIFRAME, 0, 0);
    }

    int WinHookProc(CWindow*, uint32_t msg, WPARAM, LPARAM) override {
        if (msg != WM_AVIFRAME) return 0;
        m_posted = false;
        ShowFrame();
        return 1;
    }

protected:
    int Run() override {
        do {
            const uint32_t t0 = Clock().NowMs();
            Step();
            uint32_t wait = 0;
            {
                ReleaseLockCount guard(m_lock);
                wait = std::max<uint32_t>(m_stream.NextWaitMs(kTickMs, ElapsedMs(Clock().NowMs(), t0)), 1);
            }
            if (WaitStop(wait)) break;
        } while (true);
        return 0;
    }

private:
    uint8_t* LockFrame(int& pitch) override {
        // A frame the main thread has not taken yet is replaced by the newer one, so that a
        // main thread that falls behind still shows the newest frame, and the clip's last
        // frame is the one that stays.
        pitch = kPitch;
        return m_back.data();
    }
    void UnlockFrame() override {
        if (!m_back.empty()) m_ready = true;
    }

    CMovieStream m_stream;
    std::vector<uint8_t> m_front;
    std::vector<uint8_t> m_back;
    bool m_ready = false;     // the back picture holds a frame not yet shown
    bool m_hasFrame = false;  // the front picture covers the screen
    std::atomic<bool> m_posted{false};
    CWindow* m_window = nullptr;
};

CAviPlayer& Player() {
    static CAviPlayer player;
    return player;
}

}  // namespace

void PlayAvi(std::string_view path) {
    StopAvi();
    if (Player().Open(path)) g_nAviDevice = 1;
}

int StopAvi() {
    if (g_nAviDevice == 0) return 0;
    Player().Close();
    g_nAviDevice = 0;
    return 0;
}
