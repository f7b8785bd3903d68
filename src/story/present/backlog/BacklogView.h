#pragma once
#include <cstdint>

struct ScriptNode;

// Backlog button indices.
enum BacklogButtonIndex : int { BL_BCK = 0, BL_FWD = 1, BL_TOP = 2, BL_BTM = 3, BL_EXT = 4 };

// Navigation codes that open or move the backlog at its first or last page.
inline constexpr uint32_t kNavBacklogFirst = 0x400;
inline constexpr uint32_t kNavBacklogLast = 0x800;
// WM_MOUSEWHEEL wParams of one notch up (older) and down (newer).
inline constexpr uint32_t kWheelUp = 0x10000;
inline constexpr uint32_t kWheelDown = 0xFFFF0000u;

// The wheel handler of the story screen: opens and pages the backlog (up: older), or, while it
// is closed, turns a notch down into the auto-mode advance. delta is the WM_MOUSEWHEEL wParam.
void MsgOnWheel(uint32_t delta);
// Home (0x400) and End (0x800): the backlog opens, or moves, at its oldest or newest page.
void BacklogOnNavigate(uint32_t code);
// True while the backlog may open: the current window is shown, the wait is a click wait, a
// selection or the backlog itself, and no effect other than the typewriter is running.
bool BacklogMayOpen();

// Opens the backlog at the page that starts at start.
void BacklogOpen(ScriptNode* start);
// Closes the backlog; nothing when it is not open.
void BacklogLeave();
// Draws the page that starts at g_pBacklogPage over a tinted copy of the scene.
void BacklogDrawPage();

// Backlog buttons under the cursor: a press shows the pressed cell; a release runs the action.
// 1 when a button acted.
int BacklogButtonClick(int pressOnly);
// Replays the voice of each voiced entry of the page under the cursor.
void BacklogVoiceClick();
// Relights the voiced entry under the cursor (the page is redrawn when it changed).
void BacklogHover();

// ---- Entry points for the story screen's input handlers (only act while the backlog is open).
// Left button pressed: BacklogButtonClick(1).
void BacklogOnPress();
// Left click: a backlog button acts, or else a voiced entry under the cursor replays.
void BacklogOnClick();
// Mouse move: the backlog buttons take their hover cells, then BacklogHover.
void BacklogOnMouseMove();
