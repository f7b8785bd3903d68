#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "graphics/engine/GrpImage.h"

// The text grid of a window: where the next cell goes and how cells are spaced. Positions are
// relative to the window's corner. Kept apart so that layout can run on a copy.
struct TextGrid {
    int16_t m_nX = 0, m_nY = 0;              // top-left corner of the window on the picture
    int16_t m_nCursorX = 0, m_nCursorY = 0;  // where the next glyph cell is drawn
    int8_t m_nCurColumn = 0, m_nCurLine = 0;
    int8_t m_nColumnGap = 0, m_nLineGap = 0;  // added to the font width / height
    int8_t m_nColumns = 0, m_nLines = 0;      // size of the grid in cells
    int16_t m_nOriginX = 0, m_nOriginY = 0;   // position of column 0, line 0
};

// One system button of a window: three cells stacked (normal, under the cursor, pressed or lit).
struct WindowButton {
    static constexpr size_t kActionSize = 204;  // 203 characters and the terminator

    GrpImage m_BtnImage;  // x, y: offset from the window's corner
    char m_szAction[kActionSize] = {};
    int8_t m_nPress = 0;                       // 0 released, 2 pressed by the left button
    std::unique_ptr<GrpImage> m_pHint;         // one cell shown while the cursor is over it
    std::unique_ptr<WindowButton> m_pNextButton;  // the window's next button

    std::string_view Action() const;
};

// Window states.
enum : int8_t { WND_HIDDEN = 0, WND_SHOWN = 1, WND_CLOSED = 2 };

struct MessageWindow : TextGrid {
    uint8_t m_crAux[4] = {};
    int16_t m_nWidth = 0, m_nHeight = 0;
    int8_t m_nTintLevel = 0;  // backlog window: percent by which the picture darkens
    int8_t m_nState = 0;      // WND_HIDDEN, WND_SHOWN, WND_CLOSED
    uint8_t m_crColor[4] = {};  // red, green, blue, -
    int16_t m_rcTint[4] = {};   // x, y, width, height relative to the window
    int8_t m_nOpacity = 0;      // kept for save slots; drawing reads the opacity setting
    GrpImage m_Frame;           // x, y: offset of the frame inside the window
    GrpImage m_FPIcon;          // page prompt: square frames stacked vertically
    int32_t m_bFPFollow = 0;    // -1: placed after the last glyph; 0: at its own x, y
    GrpImage m_PPIcon;          // paragraph prompt, placed after the last glyph
    std::unique_ptr<WindowButton> m_pButtons;  // in the order of creation

    bool HasFrame() const { return !m_Frame.pixels.empty() && m_Frame.width > 0 && m_Frame.height > 0; }
    MessageWindow() = default;
    MessageWindow(const MessageWindow&) = delete;
    MessageWindow& operator=(const MessageWindow&) = delete;
    ~MessageWindow() { FreeButtons(); }

    // Appends a button at the end of the chain and returns it.
    WindowButton& AppendButton();
    void FreeButtons();
};

// ---- The window tables (MsgGlobals.cpp).
// The story windows of the last "wnd" creation; g_nCurrentWindow indexes them (-1 none).
extern std::vector<std::unique_ptr<MessageWindow>>& g_apMsgWindow;
extern int32_t& g_nCurrentWindow;
// The backlog window and its five buttons (BL_BCK, BL_FWD, BL_TOP, BL_BTM, BL_EXT).
inline constexpr int kBacklogButtonCount = 5;
extern std::unique_ptr<MessageWindow>& g_apBacklogWindow;
extern std::array<WindowButton, kBacklogButtonCount>& g_apBacklogButton;

// The window of that index, or null when there is none.
MessageWindow* MsgWindow(int index);
// The current window, or null.
MessageWindow* MsgCurrentWindow();

// A new table of count windows (each closed), current window 0.
void MsgCreateWindows(int count);
// The backlog window with its defaults and empty buttons (global initialisation).
void MsgCreateBacklogWindow();

