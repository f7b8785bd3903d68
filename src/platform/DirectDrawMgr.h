#pragma once
#include <cstdint>
#include <span>
#include <vector>

#include "platform/CriticalSection.h"
#include "platform/Display.h"

namespace platform {

class ScreenPresenter;

// The desktop's display-mode list and the surface movies decode into: a plain 32-bit
// B, G, R, A top-down buffer. Its lock guards both, since movie frames are shown from the movie
// worker thread while the main thread may switch modes.
class CDirectDrawMgr {
public:
    // 1 on success: reads the desktop's bit depth and builds the sorted mode list.
    int Create(ScreenPresenter* presenter);
    void Release();

    // Keeps a mode of the desktop's depth, at least 1280x720, not taller than wide, not yet listed.
    void AddMode(const DisplayMode& mode);
    void SortModes();
    bool GetMode(int index, int& w, int& h);
    int FindMode(int w, int h);  // index or -1
    int ModeCount();

    // 1 on success. The surface is cleared to zero.
    int CreateMovieSurface(int width, int height);
    // Locks the movie surface for the decoder: pointer to its pixels (nullptr when none) and pitch.
    uint8_t* LockMovieSurface(int& pitch);
    void UnlockMovieSurface();
    Size MovieSize();

    // Shows the rectangle (x, y, width, height) of the picture from the movie surface.
    void ShowMovieFrame(int width, int height, int x, int y);
    // Copies the movie frame into a 32-bit top-down buffer of bufHeight rows of stride bytes at
    // (x, y) when it fits there; otherwise shows it on the screen instead. 1 when copied.
    int CopyMovieFrame(std::span<uint8_t> pixels, int stride, int bufHeight, int x, int y);

private:
    CCriticalSection m_lock;
    ScreenPresenter* m_presenter = nullptr;
    int m_desktopBpp = 32;
    std::vector<DisplayMode> m_found;
    std::vector<DisplayMode> m_sorted;
    std::vector<uint8_t> m_movie;
    int m_movieW = 0;
    int m_movieH = 0;
    int m_moviePitch = 0;
};

}  // namespace platform
