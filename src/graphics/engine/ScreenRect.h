#pragma once
#include <cstddef>
#include <cstdint>
#include <span>

// Helpers on raw 1280x720 32-bit top-down screen pixels (B, G, R, A). Rectangles are inclusive
// on all four edges and are held to the screen.
inline constexpr int kScreenW = 1280;
inline constexpr int kScreenH = 720;
inline constexpr size_t kScreenBytes = static_cast<size_t>(kScreenW) * kScreenH * 4;

struct ScreenRectLTRB {
    int32_t left = 0, top = 0, right = 0, bottom = 0;
};

// percent 0 fills the rectangle of destination with the colour (alpha 0). Otherwise each pixel
// of the source rectangle goes to the destination with every channel c + d clamped to 0..255,
// d = colour x percent / 100 for a positive percent, (255 - colour) x percent / 100 for a
// negative one; alpha 0. Buffers smaller than a screen are left alone.
void FillOrTintRect(const ScreenRectLTRB& rect, int percent, int r, int g, int b, std::span<uint8_t> destination,
                    std::span<const uint8_t> source);

// Copies the rectangle between two screens at the same position (CBuffer::CopyRect32).
void CopyScreenRectA(const ScreenRectLTRB& rect, std::span<uint8_t> destination, std::span<const uint8_t> source);
// The same with the fallback rectangle when rect is null; nothing without a source.
void CopyScreenRect(const ScreenRectLTRB* rect, const uint8_t* source, std::span<uint8_t> destination,
                    const ScreenRectLTRB& fallback);
