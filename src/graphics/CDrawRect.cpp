/*
 * Grows a source box and a destination box in step, with m_bHasRect telling whether they hold
 * anything yet.
 */
#include "graphics/CDrawRect.h"

int CDrawRect::Clear() {
    m_rcSrc = RECT{};
    m_rcDst = RECT{};
    m_bHasRect = 0;
    return 0;
}

void CDrawRect::AddRect(int dstX, int dstY, int srcX, int srcY, int w, int h) {
    const RECT src{srcX, srcY, srcX + w, srcY + h};
    const RECT dst{dstX, dstY, dstX + w, dstY + h};
    // The first rectangle replaces both boxes outright, so their earlier contents never enter a
    // union.
    if (!m_bHasRect) {
        m_rcSrc = src;
        m_rcDst = dst;
        m_bHasRect = 1;
        return;
    }
    UnionRect(m_rcSrc, m_rcSrc, src);
    UnionRect(m_rcDst, m_rcDst, dst);
}

int CDrawRect::TakeRects(RECT* src, RECT* dst) {
    if (src) *src = m_rcSrc;
    if (dst) *dst = m_rcDst;
    return Clear();
}
