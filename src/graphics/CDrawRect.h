#pragma once
#include "graphics/Rect.h"

// Collects the changed rectangle of the composed screen as the union of everything added
// since it was last taken, together with the matching rectangle of the source picture.
class CDrawRect {
public:
    CDrawRect() = default;
    virtual ~CDrawRect() = default;
    CDrawRect(const CDrawRect&) = delete;
    CDrawRect& operator=(const CDrawRect&) = delete;

    // Empties both rectangles; returns 0.
    virtual int Clear();
    // Adds the w x h rectangle at (dstX, dstY) and its source at (srcX, srcY).
    virtual void AddRect(int dstX, int dstY, int srcX, int srcY, int w, int h);
    // Copies both rectangles out and empties the collector; returns Clear's result.
    virtual int TakeRects(RECT* src, RECT* dst);

    bool HasRect() const { return m_bHasRect != 0; }

protected:
    RECT m_rcSrc;
    RECT m_rcDst;
    int m_bHasRect = 0;
};
