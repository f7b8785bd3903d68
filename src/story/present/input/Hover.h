#pragma once
#include <cstdint>

namespace platform {
class CWindow;
}

// Whether the menu bar is attached to the main window (full-screen modes follow the cursor).
extern int32_t& g_bMenuShown;

// 0 when the program's window is not the active one; otherwise the cursor in 1280x720
// coordinates and 1. In the full-screen modes the menu bar of window (when given) shows while
// the cursor is at the top edge and hides otherwise.
int PollCursorAutoHideMenu(platform::CWindow* window, int& x, int& y);

// Hover of the story screen: system buttons, choices, script buttons and backlog buttons.
void MsgOnMouseMove();

// Rebuilds the composed screen from the next-scene layer, the system sprites and the script
// buttons with their captions, and presents it whole.
void MsgRecomposeScriptButtons();

