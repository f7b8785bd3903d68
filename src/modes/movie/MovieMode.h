#pragma once
#include <string>
#include <string_view>

#include "modes/ProgMode.h"
#include "sound/movie/DirectShow.h"

namespace platform {
class CDirectDrawMgr;
}

// The movie screen: one movie played modally on its own, ended by cancel or by the end of a
// movie that does not loop. Around a movie smaller than the screen the scene stays presented.
// The player and its worker live as long as the screen; the worker idles while no movie plays.
class CMovieMode final : public IProgMode {
public:
    static constexpr size_t kMaxPath = 259;

    CMovieMode();
    ~CMovieMode() override;

    // 0, or -1 when the screen could not run.
    int Exec(const SurfaceDesc& screen, const SurfaceDesc& modeBuffer, platform::CKeyManager* keys,
             std::string_view path, int x, int y, platform::CWindow* window, platform::IWinHookList* hooks);
    // At start-up: the worker started, then left idle. 1.
    int PrepareThread(platform::CWindow* window, platform::CDirectDrawMgr* ddraw);

    // WM_MOVIEFRAME shows the frame the worker decoded; the rest as every mode.
    int WinHookProc(platform::CWindow* window, uint32_t msg, platform::WPARAM wParam,
                    platform::LPARAM lParam) override;
    void Present(int x, int y, int w, int h, int srcX, int srcY) override;
    void Init() override;
    void Frame() override;

    CDirectShow& Player() { return m_DirectShow; }

private:
    bool StartPlayback();
    void StopPlayback();

    CBuffer m_ScreenView;
    CBuffer m_ModeBufferView;
    CBuffer m_BackSurface;
    CDirectShow m_DirectShow;
    int m_nX = 0;
    int m_nY = 0;
    platform::CWindow* m_hOwner = nullptr;
    std::string m_szPath;
};
