#pragma once
#include "platform/Display.h"
#include "platform/Geometry.h"

namespace platform {

// Clips a copy of srcRect of src to position dst of the 1280x720 picture: both the source view
// and the picture bound it, and the two move together. False when nothing is left.
bool ClipToPicture(Rect& srcRect, Point& dst, const PixelView& src);

// The scaled presenter of the scaled full screen: the picture is kept by the Display service's
// renderer, changed rectangles are uploaded, and it is drawn with linear filtering into the
// largest 16:9 rectangle centred on the desktop. A renderer that lost its textures is reset and
// the whole picture is uploaded again on the next present.
class CD3DPresenter {
public:
    CD3DPresenter() = default;
    ~CD3DPresenter() { Release(); }
    CD3DPresenter(const CD3DPresenter&) = delete;
    CD3DPresenter& operator=(const CD3DPresenter&) = delete;

    // 1 on success, 0 when the renderer cannot be created.
    int Init(int desktopW, int desktopH);
    // Uploads rect (clipped to the picture) of a 1280x720 top-down picture and shows the picture.
    // 0 when the pixels or the rectangle are missing or the presenter is not ready.
    int Present(const PixelView& picture, const Rect* rect);
    // As Present, with the source rectangle placed at dst of the picture (movie frames).
    int PresentFrom(const PixelView& src, const Rect& srcRect, Point dst);
    void Release();

    bool IsReady() const { return m_ready; }
    // The renderer was reset since the last present: the next one sends the whole picture.
    bool NeedsFullUpload() const { return m_fullUpload; }
    // The destination rectangle in client coordinates.
    Rect DestRect() const { return m_dest; }

private:
    bool UploadRect(const PixelView& src, Rect srcRect, Point dst);
    int PresentOrReset(const Rect& dirty);

    Rect m_dest;
    bool m_ready = false;
    bool m_fullUpload = false;  // the renderer was reset: the next present sends the whole picture
};

}  // namespace platform
