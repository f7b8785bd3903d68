/*
 * Shows the 1280x720 picture through the Display service: a changed rectangle is clipped, uploaded
 * into the stored picture and then presented into the letterboxed destination. Init must succeed
 * first, as the present calls return 0 until m_ready is set. A lost renderer is reset at once, and
 * m_fullUpload then makes the next Present send the whole picture.
 */
#include "platform/D3DPresenter.h"

#include "platform/ScreenCoords.h"
#include "platform/Services.h"

namespace platform {

// Moving the low edge of one side moves the other by the same amount. A source of 0..100 placed at
// -30 becomes 30..100 at 0, so the 70 visible pixels stay where they were.
bool ClipToPicture(Rect& s, Point& d, const PixelView& src) {
    auto cut = [](int& srcLo, int& srcHi, int& dstLo, int srcMax, int dstMax) {
        if (srcLo < 0) {
            dstLo -= srcLo;
            srcLo = 0;
        }
        if (dstLo < 0) {
            srcLo -= dstLo;
            dstLo = 0;
        }
        if (srcHi > srcMax) srcHi = srcMax;
        if (srcHi - srcLo > dstMax - dstLo) srcHi = srcLo + (dstMax - dstLo);
    };
    cut(s.left, s.right, d.x, src.width, kVirtualW);
    cut(s.top, s.bottom, d.y, src.height, kVirtualH);
    return !s.IsEmpty();
}

int CD3DPresenter::Init(int W, int H) {
    m_dest = LetterboxRect(W, H);
    if (!Display().CreatePresenter()) return 0;
    m_ready = true;
    m_fullUpload = false;
    return 1;
}

int CD3DPresenter::Present(const PixelView& picture, const Rect* rect) {
    if (!picture.IsValid() || !rect || !m_ready) return 0;
    Rect r = *rect;
    // Clamp to the picture as the texture holds it.
    r.left = r.left < 0 ? 0 : r.left > kVirtualW ? kVirtualW : r.left;
    r.right = r.right < 0 ? 0 : r.right > kVirtualW ? kVirtualW : r.right;
    r.top = r.top < 0 ? 0 : r.top > kVirtualH ? kVirtualH : r.top;
    r.bottom = r.bottom < 0 ? 0 : r.bottom > kVirtualH ? kVirtualH : r.bottom;
    if (m_fullUpload) r = {0, 0, kVirtualW, kVirtualH};
    // The flag stays set when the upload fails, so the following Present tries the whole picture
    // again.
    if (UploadRect(picture, r, {r.left, r.top})) m_fullUpload = false;
    return PresentOrReset(r);
}

int CD3DPresenter::PresentFrom(const PixelView& src, const Rect& srcRect, Point dst) {
    if (!src.IsValid() || !m_ready) return 0;
    Rect s = srcRect;
    Point d = dst;
    if (!ClipToPicture(s, d, src)) return PresentOrReset(Rect{});
    UploadRect(src, s, d);
    return PresentOrReset(Rect::FromXYWH(d.x, d.y, s.Width(), s.Height()));
}

bool CD3DPresenter::UploadRect(const PixelView& src, Rect s, Point d) {
    if (!ClipToPicture(s, d, src)) return true;
    return Display().UploadPicture(src, s, d);
}

int CD3DPresenter::PresentOrReset(const Rect& dirty) {
    // An empty change still redraws: the dirty part then is the whole picture.
    const Rect changed = dirty.IsEmpty() ? Rect{0, 0, kVirtualW, kVirtualH} : dirty;
    if (Display().Present({m_dest, true, changed}) == PresentResult::Lost) {
        Display().ResetPresenter();
        m_fullUpload = true;
    }
    return 1;
}

void CD3DPresenter::Release() {
    if (!m_ready) return;
    m_ready = false;
    // Display() aborts without a service, and the destructor may run after the service was
    // removed.
    if (GetServices().display) Display().ReleasePresenter();
}

}  // namespace platform
