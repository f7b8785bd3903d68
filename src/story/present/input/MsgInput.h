#pragma once
#include <cstdint>

// The story screen's input: what the key dispatch and auto mode call, the skip state's
// transitions, the system buttons of the current window, hiding and showing the windows.

// Navigation codes of MsgOnNavigate.
enum : uint32_t {
    NAV_RCLICK = 0x2,
    NAV_UP = 0x4,
    NAV_DOWN = 0x8,
    NAV_SKIPKEY = 0x80,
    NAV_PAGEUP = 0x100,
    NAV_PAGEDOWN = 0x200,
    NAV_HOME = 0x400,
    NAV_END = 0x800,
};

// WM_MOUSEWHEEL wParams of one notch.
inline constexpr uint32_t kWheelUpNotch = 0x10000;
inline constexpr uint32_t kWheelDownNotch = 0xFFFF0000u;

void MsgOnLButtonDown();
// fromInput 1: the button was released; 0: an advance asked by auto mode or the wheel.
// Returns non-zero when the click was consumed.
int MsgOnLButtonClick(int fromInput);
void MsgOnRButtonClick();
void MsgOnNavigate(uint32_t code);

// Ends the current wait for skipping.
void MsgSkipAdvance();
// Skip mode on or off.
void ToggleSkip();

// Hit test (act 0) or press and action (act 1) of the current window's system buttons;
// 1 when a button lies under the cursor.
int MsgWindowButtonHit(int act, int pressOnly);
void MsgSysSaveMenu();
// 1 when a slot was loaded.
int MsgSysLoadMenu();
// 1 when a load happened.
int MsgQuickLoad();
void MsgStopVoiceOnClick();
// Shows the windows the player hid; 1 when it did.
int MsgRestoreHiddenWindows(int fromInput);
struct VirtualScreen;
// Draws the background (or the fill colour) and every named sprite into dst.
void MsgDrawSceneSprites(VirtualScreen* dst);
// Rebuilds the scene layers without (hide 1) or with (hide 0) the windows.
void MsgRebuildLayers(int hide);
// Erases the paragraph icon of the current window and publishes its rectangle.
void MsgErasePromptIcon();
// Ends a paragraph wait: the message goes on being typed when text follows the wait (a "\p"
// inside it), else the wait ends and the next line may run.
void MsgEndParagraphWait();

// Stores an integer in the result register "reg".
void ScriptSetResultInt(int32_t value);

// The cursor in 1280x720 coordinates while the main window is active.
bool MsgCursor(int& x, int& y);

struct MessageWindow;
struct GrpImage;
// Restores the first-cell rectangle of one of the window's prompt icons on the composed screen
// (with the frame under it when the icon lies inside the frame).
void MsgRestoreIconCell(const MessageWindow& window, const GrpImage& icon);
