/*
 * Publishes the collected union on destruction, as position, size and source corner, if anything
 * was added.
 */
#include "graphics/CUBitBlt.h"

#include "graphics/UpdateRectHook.h"

CUBitBlt::~CUBitBlt() {
    if (m_bHasRect == 1)
        PublishUpdateRect(m_rcDst.left, m_rcDst.top, m_rcDst.right - m_rcDst.left, m_rcDst.bottom - m_rcDst.top,
                          m_rcSrc.left, m_rcSrc.top);
    CDrawRect::Clear();
}
