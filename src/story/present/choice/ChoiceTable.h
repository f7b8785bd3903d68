#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

// One choice of a selection. Positions are relative to the window's corner; (x, y) is the text
// cursor of its first line.
struct Choice {
    static constexpr size_t kTextSize = 256;  // 255 bytes and the terminator

    int16_t m_nX = 0, m_nY = 0;
    int16_t m_nWidth = 0, m_nHeight = 0;
    int32_t m_nSpare[2] = {};
    char m_szText[kTextSize] = {};

    std::string_view Text() const;
};

// The choice table: 15 slots, no more.
inline constexpr int kChoiceSlots = 15;
extern std::array<Choice, kChoiceSlots>& g_aChoice;
// Choices of the current selection.
extern int32_t& g_nChoiceCount;
// The highlighted choice (-1 none).
extern int32_t& g_nChoiceHighlight;
