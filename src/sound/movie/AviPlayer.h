#pragma once
#include <cstdint>
#include <string_view>

#include "platform/Msg.h"

// Posted by the AVI worker when a new frame waits; the main thread presents it.
inline constexpr uint32_t WM_AVIFRAME = platform::WM_USER + 4;

// The open clip (1 while one is open), 0 when none.
extern int g_nAviDevice;

// Plays a clip over the whole picture, scaled to 1280x720, its sound at full level; the last
// frame stays until StopAvi. A clip that does not open plays nothing and reports nothing.
void PlayAvi(std::string_view path);
// Stops and closes the open clip and shows the composed screen again; 0 (also when none).
int StopAvi();
