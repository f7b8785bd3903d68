/*
 * Joins two rectangles edge by edge once empty ones are set aside, since their coordinates would
 * otherwise stretch the result.
 */
#include "graphics/Rect.h"

#include <algorithm>

bool UnionRect(RECT& out, const RECT& a, const RECT& b) {
    const bool ea = IsRectEmpty(a), eb = IsRectEmpty(b);
    if (ea && eb) {
        out = RECT{};
        return false;
    }
    if (ea) {
        out = b;
        return true;
    }
    if (eb) {
        out = a;
        return true;
    }
    // Built in full before the assignment, so out may be a or b itself.
    out = RECT{std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right), std::max(a.bottom, b.bottom)};
    return true;
}
