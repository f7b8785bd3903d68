#include "modes/movie/MovieMode.h"

#include "central/Central.h"
#include "graphics/MmxFlag.h"
#include "platform/Clock.h"
#include "platform/KeyManager.h"
#include "platform/MessageBox.h"
#include "platform/ScreenPresenter.h"
#include "platform/Services.h"
#include "platform/TextCodec.h"
#include "sound/SoundOpener.h"

using namespace platform;

namespace {
constexpr int kW = kVirtualW, kH = kVirtualH;
}

CMovieMode::CMovieMode() { SetMoviePlayer(&m_DirectShow); }

CMovieMode::~CMovieMode() {
    if (MoviePlayer() == &m_DirectShow) SetMoviePlayer(nullptr);
    // The worker runs once more to see its stop.
    m_DirectShow.SetThreadRunning(1);
    m_DirectShow.Stop();
}

int CMovieMode::PrepareThread(CWindow* window, CDirectDrawMgr* ddraw) {
    m_DirectShow.StartThread(window, ddraw);
    m_DirectShow.SetThreadRunning(0);
    return 1;
}

int CMovieMode::Exec(const SurfaceDesc& screen, const SurfaceDesc& modeBuffer, CKeyManager* keys, std::string_view path,
                     int x, int y, CWindow* window, IWinHookList* hooks) {
    if (!Attach(screen, window, keys, hooks)) return -1;
    m_hOwner = window;
    m_nResult = 0;
    if (!AttachView(m_ScreenView, m_Screen) || !AttachView(m_ModeBufferView, modeBuffer)) {
        m_ScreenView.Release();
        m_ModeBufferView.Release();
        return -1;
    }
    CBuffer::CopyRect32(m_ScreenView, m_ModeBufferView, 0, 0, kW, kH, 0, 0);
    if (m_BackSurface.Create(CBuffer::kKindHeap, kW, kH, GetProcessMmxFlag()) != CBuffer::kOk) {
        MessageBox().Show(Utf8ToCp932("メッセージ"), Utf8ToCp932("Back Surface の作成に失敗しました。"), MB_OK);
        m_ScreenView.Release();
        m_ModeBufferView.Release();
        return -1;
    }
    {
        StepPause pause(*this);
        m_szPath = std::string(path.substr(0, kMaxPath));
        m_nX = x;
        m_nY = y;
        Run();
        if (m_DirectShow.IsRunning()) StopPlayback();
        StopVoice();
        m_BackSurface.Release();
        // The screen as it was before the movie, shown whole.
        CBuffer::CopyRect32(m_ModeBufferView, m_ScreenView, 0, 0, kW, kH, 0, 0);
        if (m_context.display) {
            m_context.display->UpdateRect(0, 0, kW, kH, 0, 0);
            const Rect all{0, 0, kW, kH};
            m_context.display->PresentScaled(&all);
        }
    }
    m_ScreenView.Release();
    m_ModeBufferView.Release();
    return m_nResult;
}

int CMovieMode::WinHookProc(CWindow* window, uint32_t msg, WPARAM wParam, LPARAM lParam) {
    if (msg == WM_MOVIEFRAME) {
        m_DirectShow.PresentFrame();
        return 1;
    }
    return IProgMode::WinHookProc(window, msg, wParam, lParam);
}

void CMovieMode::Init() {
    m_bRunning = 1;
    m_nResult = 0;
    // A movie that does not open ends the screen at once; the player has said why.
    if (!StartPlayback()) m_bRunning = 0;
}

bool CMovieMode::StartPlayback() {
    m_DirectShow.SetPos(m_nX, m_nY);
    if (m_DirectShow.Open(m_szPath) == -1) return false;
    m_DirectShow.Play();
    m_DirectShow.SetThreadRunning(1);
    m_bPresentScaled = 0;
    return true;
}

void CMovieMode::StopPlayback() {
    m_DirectShow.Close();
    m_DirectShow.SetThreadRunning(0);
    m_bPresentScaled = 1;
}

void CMovieMode::Frame() {
    // At the end of its stream the player pauses a movie that does not loop.
    const bool ended = m_DirectShow.IsPaused() && !m_DirectShow.GetLoop();
    if (ended || KeyDown(KEY_CANCEL)) {
        std::string broken;
        const bool wasBroken = m_DirectShow.TakeStreamBroken(broken);
        StopPlayback();
        // The cancel is waited out while the screen still runs (a pump of a screen that has
        // ended returns at once): its release must not reach the story after it.
        WaitKeyRelease(KEY_CANCEL);
        m_bRunning = 0;
        if (wasBroken) ShowEngineError(Utf8ToCp932("ムービーの読み込みエラーです。\n") + broken);
    }
    Clock().SleepMs(1);
}

void CMovieMode::Present(int x, int y, int w, int h, int, int) {
    if (m_DirectShow.IsPaused() || !m_DirectShow.IsRunning()) {
        IProgMode::Present(x, y, w, h, x, y);
        return;
    }
    if (m_DirectShow.IsFullSize()) return;
    // Only the borders around the movie: the picture itself is the worker's.
    Rect r;
    m_DirectShow.GetRect(r);
    const Rect borders[] = {
        Rect::FromXYWH(0, 0, kW, r.top),
        Rect::FromXYWH(0, r.bottom, kW, kH - r.bottom),
        Rect::FromXYWH(0, r.top, r.left, r.bottom - r.top),
        Rect::FromXYWH(r.right, r.top, kW - r.right, r.bottom - r.top),
    };
    for (const Rect& b : borders)
        if (!b.IsEmpty()) IProgMode::Present(b.left, b.top, b.Width(), b.Height(), b.left, b.top);
}
