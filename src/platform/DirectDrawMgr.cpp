/*
 * Keeps two things under one recursive lock: the list of usable display modes and the movie frame
 * buffer. Modes are gathered in m_found and become visible to the index functions once SortModes
 * rebuilds m_sorted. A decoder writes a frame between LockMovieSurface and UnlockMovieSurface; the
 * frame then goes to the presenter or is copied into a caller's buffer. Methods call each other
 * with the lock held, which works because it is recursive.
 */
#include "platform/DirectDrawMgr.h"

#include <cstring>

#include "platform/ScreenCoords.h"
#include "platform/ScreenPresenter.h"
#include "platform/Services.h"

namespace platform {

int CDirectDrawMgr::Create(ScreenPresenter* presenter) {
    m_presenter = presenter;
    IDisplay* d = GetServices().display;
    if (!d) return 0;
    ReleaseLockCount guard(m_lock);
    // The depth must be read before the modes are added, since AddMode filters by it.
    m_desktopBpp = d->DesktopBitsPerPixel();
    m_found.clear();
    for (const DisplayMode& m : d->ListDisplayModes()) AddMode(m);
    SortModes();
    return 1;
}

void CDirectDrawMgr::Release() {
    ReleaseLockCount guard(m_lock);
    m_movie.clear();
    m_movie.shrink_to_fit();
    m_movieW = m_movieH = m_moviePitch = 0;
}

void CDirectDrawMgr::AddMode(const DisplayMode& mode) {
    ReleaseLockCount guard(m_lock);
    // Running the shared filter on a list of one applies the same rule as SortModes. Of several
    // modes with equal size, such as different refresh rates, the first one stays.
    const DisplayMode one[] = {mode};
    if (FilterAndSortModes(one, m_desktopBpp).empty()) return;
    for (const DisplayMode& m : m_found)
        if (m.w == mode.w && m.h == mode.h) return;
    m_found.push_back(mode);
}

void CDirectDrawMgr::SortModes() {
    ReleaseLockCount guard(m_lock);
    m_sorted = FilterAndSortModes(m_found, m_desktopBpp);
}

bool CDirectDrawMgr::GetMode(int index, int& w, int& h) {
    ReleaseLockCount guard(m_lock);
    if (index < 0 || index >= static_cast<int>(m_sorted.size())) return false;
    w = m_sorted[static_cast<size_t>(index)].w;
    h = m_sorted[static_cast<size_t>(index)].h;
    return true;
}

int CDirectDrawMgr::FindMode(int w, int h) {
    ReleaseLockCount guard(m_lock);
    for (size_t i = 0; i < m_sorted.size(); ++i)
        if (m_sorted[i].w == w && m_sorted[i].h == h) return static_cast<int>(i);
    return -1;
}

int CDirectDrawMgr::ModeCount() {
    ReleaseLockCount guard(m_lock);
    return static_cast<int>(m_sorted.size());
}

int CDirectDrawMgr::CreateMovieSurface(int width, int height) {
    ReleaseLockCount guard(m_lock);
    // The old surface goes before the size check, so a refused size leaves no surface at all.
    m_movie.clear();
    m_movieW = m_movieH = m_moviePitch = 0;
    if (width <= 0 || height <= 0 || width > 8192 || height > 8192) return 0;
    m_moviePitch = width * 4;
    m_movie.assign(static_cast<size_t>(m_moviePitch) * static_cast<size_t>(height), 0);
    m_movieW = width;
    m_movieH = height;
    return 1;
}

uint8_t* CDirectDrawMgr::LockMovieSurface(int& pitch) {
    // The lock stays held on return, even when the result is nullptr, so each call needs an
    // UnlockMovieSurface from the same thread.
    m_lock.Lock();
    pitch = m_moviePitch;
    return m_movie.empty() ? nullptr : m_movie.data();
}

void CDirectDrawMgr::UnlockMovieSurface() { m_lock.Unlock(); }

Size CDirectDrawMgr::MovieSize() {
    ReleaseLockCount guard(m_lock);
    return {m_movieW, m_movieH};
}

void CDirectDrawMgr::ShowMovieFrame(int width, int height, int x, int y) {
    // The view points into m_movie, so the lock is held through both presenter calls to keep the
    // buffer from being replaced.
    ReleaseLockCount guard(m_lock);
    if (m_movie.empty() || !m_presenter) return;
    const PixelView view{m_movie.data(), m_moviePitch, m_movieW, m_movieH};
    const Rect src{0, 0, width, height};
    m_presenter->PresentScaledFrom(view, src, {x, y});
    m_presenter->BitBltToWindow(x, y, width, height, view, 0, 0);
}

int CDirectDrawMgr::CopyMovieFrame(std::span<uint8_t> pixels, int stride, int bufHeight, int x, int y) {
    int w = 0;
    int h = 0;
    {
        ReleaseLockCount guard(m_lock);
        w = m_movieW;
        h = m_movieH;
        const int bufWidth = stride / 4;
        // The frame must fit whole, as nothing is clipped here. With a stride of 5120 bytes a row
        // has 1280 pixels, so a 640 wide frame fits at x = 640 but not at 641.
        const bool fits = !m_movie.empty() && x >= 0 && y >= 0 && stride > 0 && bufHeight > 0 &&
                          static_cast<size_t>(stride) * static_cast<size_t>(bufHeight) <= pixels.size() &&
                          x + w <= bufWidth && y + h <= bufHeight;
        if (fits) {
            // Top-down buffer: frame row r lands on buffer row y + r.
            for (int r = 0; r < h; ++r)
                std::memcpy(pixels.data() + static_cast<size_t>(y + r) * static_cast<size_t>(stride) + static_cast<size_t>(x) * 4,
                            m_movie.data() + static_cast<size_t>(r) * static_cast<size_t>(m_moviePitch),
                            static_cast<size_t>(w) * 4);
            return 1;
        }
    }
    // Without a surface this call returns at once, so the result is 0 and nothing is shown.
    ShowMovieFrame(w, h, x, y);
    return 0;
}

}  // namespace platform
