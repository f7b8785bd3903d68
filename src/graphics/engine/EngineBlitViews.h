#pragma once
#include <cstdint>

#include "graphics/CBuffer.h"
#include "graphics/MmxFlag.h"

// Stack views for the engine's drawing: a 32-bit CBuffer over pixels owned elsewhere that
// carries the process-wide MMX flag, so the two-pixel paths of the blits apply to it.
namespace engineblit {

inline constexpr int kScreenWidth = 1280;
inline constexpr int kScreenHeight = 720;
inline constexpr size_t kScreenPixelBytes = static_cast<size_t>(kScreenWidth) * kScreenHeight * 4;

inline void AimView(CBuffer& view, int width, int height, const void* pixels) {
    view.Create(-1, 0, 0, GetProcessMmxFlag());  // a kind without pixels: only the flag is kept
    view.Attach(width, height, 32, const_cast<void*>(pixels));
}

// A view over one 1280x720 screen.
inline void AimScreenView(CBuffer& view, const void* pixels) { AimView(view, kScreenWidth, kScreenHeight, pixels); }

}  // namespace engineblit
