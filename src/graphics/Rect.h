#pragma once
#include <cstdint>

// A rectangle as left, top, right, bottom; right and bottom are exclusive.
struct RECT {
    int32_t left = 0;
    int32_t top = 0;
    int32_t right = 0;
    int32_t bottom = 0;
    friend bool operator==(const RECT&, const RECT&) = default;
};

inline bool IsRectEmpty(const RECT& r) { return r.right <= r.left || r.bottom <= r.top; }

// The smallest rectangle holding both; an empty rectangle leaves the other unchanged.
// Returns false (and an all-zero rectangle) when both are empty.
bool UnionRect(RECT& out, const RECT& a, const RECT& b);
