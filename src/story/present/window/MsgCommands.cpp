/*
 * Runs the script commands that create, configure and clear the message windows and the backlog
 * window. The command arguments are read through Int and Str, and the handlers write them into the
 * MessageWindow objects, loading pictures from the graphics archive on the way. Cmd_wnd and
 * Cmd_wbl share the sub-command numbers and the setter helpers, but the backlog's arguments start
 * one position earlier because it has no window index. Windows must be created before they can be
 * configured by index, and configuring by itself repaints nothing here.
 */
#include "story/present/window/MsgCommands.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string_view>

#include "archive/ArcGlobals.h"
#include "graphics/engine/LoadGraphic.h"
#include "savedata/Settings.h"
#include "story/present/window/MessageWindow.h"
#include "story/present/window/MsgSeams.h"
#include "story/present/window/MsgTexts.h"
#include "story/present/window/MsgWindowDraw.h"
#include "story/present/text/TextState.h"
#include "story/script/ArgRead.h"
#include "story/script/CommandArgs.h"
#include "story/script/CommandTable.h"

namespace {

// Argument 1 of "wnd" and argument 0 of "wbl". The value 3 is left out, so "wnd" takes it as a
// creation and "wbl" ignores it.
enum : int { kSize = 1, kPos = 2, kTxt = 4, kTint = 5, kFrm = 6, kFp = 7, kPp = 8, kBtn = 9 };

// Far more windows than any story uses; a crafted count beyond it would only eat memory.
constexpr int kMaxMsgWindows = 256;

// An argument not typed '%' reads as 0, so a string in a number's place gives 0 instead of being
// converted.
int Int(int i) { return g_anArgType[i] == '%' ? ArgInt(i) : 0; }
std::string_view Str(int i) { return cmdarg::String(i); }

int LoadWindowPicture(GrpImage& image, std::string_view name, int kind) {
    return LoadGraphic(image, name, kind, g_pArcGrp, 0, 0);
}

// The frames of a prompt icon: square frames stacked vertically.
// A prompt icon is a strip of square cells stacked vertically; it is drawn and restored one
// cell at a time, so the cell count is the image's cell rows as well as its frame count.
void SetIconFrames(GrpImage& icon) {
    // A 32x96 strip gives 3 frames and cellRowsMinus1 = 2. A picture without width gives 0 frames,
    // which also avoids the division by zero; the clamp still leaves one cell row and keeps the
    // result within int8_t (0 to 127).
    icon.frameCount = icon.width > 0 ? static_cast<uint16_t>(icon.height / icon.width) : 0;
    icon.cellRowsMinus1 = static_cast<int8_t>(std::clamp<int>(icon.frameCount, 1, 128) - 1);
    icon.step = 0;
}

// Also moves the cursor to the new origin. Gaps and grid size are stored in 8 bits, so they have
// to lie in -128..127.
void SetTextGrid(MessageWindow& w, int ox, int oy, int lineGap, int columnGap, int lines, int columns) {
    w.m_nOriginX = w.m_nCursorX = static_cast<int16_t>(ox);
    w.m_nOriginY = w.m_nCursorY = static_cast<int16_t>(oy);
    w.m_nLineGap = static_cast<int8_t>(lineGap);
    w.m_nColumnGap = static_cast<int8_t>(columnGap);
    w.m_nLines = static_cast<int8_t>(lines);
    w.m_nColumns = static_cast<int8_t>(columns);
}

// Reads five arguments in a row from base: x, y, width, height, then the colour as 0xRRGGBB. For
// example 0xFF8000 is stored as 255, 128, 0.
void SetTint(MessageWindow& w, int base) {
    for (int i = 0; i < 4; ++i) w.m_rcTint[i] = static_cast<int16_t>(Int(base + i));
    const uint32_t colour = static_cast<uint32_t>(Int(base + 4));
    w.m_crColor[0] = static_cast<uint8_t>(colour >> 16);
    w.m_crColor[1] = static_cast<uint8_t>(colour >> 8);
    w.m_crColor[2] = static_cast<uint8_t>(colour);
}

void SetFrame(MessageWindow& w, std::string_view name, int dx, int dy) {
    LoadWindowPicture(w.m_Frame, name, 0);
    w.m_Frame.x = static_cast<int16_t>(dx);
    w.m_Frame.y = static_cast<int16_t>(dy);
    // The window grows to hold its frame but is not shrunk to it: with a width of 800, a 1000 wide
    // frame makes it 1000 and a 640 wide one leaves 800. The frame's offset is not counted.
    if (w.m_Frame.width > w.m_nWidth) w.m_nWidth = w.m_Frame.width;
    if (w.m_Frame.height > w.m_nHeight) w.m_nHeight = w.m_Frame.height;
}

void CopyBounded(char* dst, size_t size, std::string_view text) {
    // The text ends at its first NUL, if it has one, and is cut to leave a byte free; the zeroed
    // buffer then supplies the terminator.
    std::string_view cut = SjisCut(text.substr(0, text.find('\0')), size - 1);
    std::memset(dst, 0, size);
    std::memcpy(dst, cut.data(), cut.size());
}

void AddButton(MessageWindow& w) {
    WindowButton& b = w.AppendButton();
    LoadWindowPicture(b.m_BtnImage, Str(2), 0);
    b.m_BtnImage.cellRowsMinus1 = 2;
    b.m_BtnImage.currentCell = 0;
    b.m_BtnImage.x = static_cast<int16_t>(Int(4));
    b.m_BtnImage.y = static_cast<int16_t>(Int(5));
    CopyBounded(b.m_szAction, sizeof b.m_szAction, Str(3));
    b.m_nPress = 0;
    // The hint picture is optional: with an empty name m_pHint stays null.
    if (!Str(6).empty()) {
        b.m_pHint = std::make_unique<GrpImage>();
        LoadWindowPicture(*b.m_pHint, Str(6), 0);
        b.m_pHint->cellRowsMinus1 = 0;
        b.m_pHint->layer = 1;
        b.m_pHint->x = static_cast<int16_t>(Int(7));
        b.m_pHint->y = static_cast<int16_t>(Int(8));
    }
}

// single is false when one command goes to every window. Buttons are then skipped, and an empty
// frame name goes to the loader instead of removing the frame.
void ApplyWnd(MessageWindow& w, int sub, bool single) {
    switch (sub) {
        case kSize:
            w.m_nWidth = static_cast<int16_t>(Int(2));
            w.m_nHeight = static_cast<int16_t>(Int(3));
            break;
        case kPos:
            w.m_nX = static_cast<int16_t>(Int(2));
            w.m_nY = static_cast<int16_t>(Int(3));
            break;
        case kTxt:
            SetTextGrid(w, Int(2), Int(3), Int(4), Int(5), Int(6), Int(7));
            break;
        case kTint:
            SetTint(w, 2);
            w.m_nOpacity = static_cast<int8_t>(g_nWindowOpacity);
            break;
        case kFrm:
            if (single && Str(2).empty()) w.m_Frame = GrpImage{};
            else SetFrame(w, Str(2), Int(3), Int(4));
            break;
        case kFp:
            LoadWindowPicture(w.m_FPIcon, Str(2), 0);
            w.m_FPIcon.x = static_cast<int16_t>(Int(3));
            w.m_FPIcon.y = static_cast<int16_t>(Int(4));
            // A -1 in either coordinate is enough to make the prompt follow the last glyph.
            w.m_bFPFollow = Int(3) == -1 || Int(4) == -1 ? -1 : 0;
            SetIconFrames(w.m_FPIcon);
            break;
        case kPp:
            LoadWindowPicture(w.m_PPIcon, Str(2), 0);
            SetIconFrames(w.m_PPIcon);
            break;
        case kBtn:
            if (!single) break;
            // An empty picture name drops the window's whole button chain; any other name appends
            // one button.
            if (Str(2).empty()) w.FreeButtons();
            else AddButton(w);
            break;
        default:
            break;
    }
}

void ReportNoSuchWindow(int index) {
    char text[96];
    std::snprintf(text, sizeof text, kMsgNoSuchWindow, index);
    MsgDebugBox(text);
}

}  // namespace

void Cmd_wnd() {
    const int first = Int(0), sub = Int(1);
    // Any other sub-command means creation, with argument 0 as the count: 3 with sub-command 0
    // makes three windows. The count is brought into 1..256 after a debug message.
    const bool configure = sub == kSize || sub == kPos || (sub >= kTxt && sub <= kBtn);
    if (!configure) {
        int count = first;
        if (count < 1) {
            MsgDebugBox(kMsgWndCountBelow1);
            count = 1;
        } else if (count > kMaxMsgWindows) {
            MsgDebugBox(kMsgWndCountAbove256);
            count = kMaxMsgWindows;
        }
        MsgCreateWindows(count);
        return;
    }
    // Index -1 configures every window in the table; with an empty table nothing happens and
    // nothing is reported.
    if (first == -1) {
        for (auto& w : g_apMsgWindow) ApplyWnd(*w, sub, false);
        return;
    }
    MessageWindow* w = MsgWindow(first);
    if (!w) return ReportNoSuchWindow(first);
    ApplyWnd(*w, sub, true);
}

void Cmd_wbl() {
    // The backlog window is made on first use, so every sub-command below can rely on it.
    if (!g_apBacklogWindow) MsgCreateBacklogWindow();
    MessageWindow& w = *g_apBacklogWindow;
    switch (Int(0)) {
        case 0:
            MsgBacklogSeam().OpenBacklog();
            break;
        case kSize:
            w.m_nWidth = static_cast<int16_t>(Int(1));
            w.m_nHeight = static_cast<int16_t>(Int(2));
            break;
        case kPos:
            w.m_nX = static_cast<int16_t>(Int(1));
            w.m_nY = static_cast<int16_t>(Int(2));
            break;
        case kTxt: {
            const int step = Int(3) + g_nFontHeight;
            // The line count comes from the height, less the top margin taken twice. Height 600,
            // margin 20, gap 4 and font height 24 give (600 - 40) / 28 = 20 lines. Set the size
            // first, since a later change of height does not recount them.
            const int lines = step > 0 ? (w.m_nHeight - 2 * Int(2)) / step : 0;
            SetTextGrid(w, Int(1), Int(2), Int(3), Int(4), lines, Int(6));
            break;
        }
        case kTint:
            SetTint(w, 1);
            w.m_nOpacity = static_cast<int8_t>(Int(6));
            break;
        case kFrm:
            SetFrame(w, Str(1), Int(2), Int(3));
            break;
        case kBtn: {
            const int index = Int(2);
            // The backlog has a fixed set of buttons, so an index outside 0..4 is ignored and a
            // valid one overwrites that button's picture and place.
            if (index < 0 || index >= kBacklogButtonCount) break;
            WindowButton& b = g_apBacklogButton[static_cast<size_t>(index)];
            LoadWindowPicture(b.m_BtnImage, Str(1), 3);
            b.m_BtnImage.x = static_cast<int16_t>(Int(3));
            b.m_BtnImage.y = static_cast<int16_t>(Int(4));
            b.m_BtnImage.cellRowsMinus1 = 2;
            b.m_BtnImage.currentCell = 0;
            b.m_nPress = 0;
            break;
        }
        default:
            break;  // 3, 7, 8, 10 and anything outside 0..10
    }
}

namespace {

void ClearWindow(MessageWindow& w) {
    w.m_nCursorX = w.m_nOriginX;
    w.m_nCursorY = w.m_nOriginY;
    w.m_nCurColumn = 0;
    w.m_nCurLine = 0;
    // Only a window on the picture is repainted: a closed one stays off it.
    if (w.m_nState == WND_SHOWN) RedrawMessageWindow(w, kScreenScene, 1);
}

}  // namespace

void Cmd_cls() {
    const int index = Int(0);
    if (index == -1) {
        for (auto& w : g_apMsgWindow) ClearWindow(*w);
        return;
    }
    MessageWindow* w = MsgWindow(index);
    if (!w) return ReportNoSuchWindow(index);
    ClearWindow(*w);
}

// Rewinds the current window, if there is one, without repainting it. The page text is cleared
// either way.
void Cmd_clrbacklog() {
    MsgBacklogSeam().ClearBacklog();
    if (MessageWindow* w = MsgCurrentWindow()) {
        w->m_nCursorX = w->m_nOriginX;
        w->m_nCursorY = w->m_nOriginY;
        w->m_nCurColumn = 0;
        w->m_nCurLine = 0;
    }
    PageClear();
}

std::span<const CommandBinding> MessageCommandTable() {
    // Static storage keeps the returned span valid after the function ends.
    static constexpr CommandBinding kTable[] = {
        {"wnd", &Cmd_wnd},
        {"wbl", &Cmd_wbl},
        {"cls", &Cmd_cls},
        {"clrbacklog", &Cmd_clrbacklog},
        {"wndon", &Cmd_wndon},
        {"wndoff", &Cmd_wndoff},
    };
    return kTable;
}

void MsgRegisterCommands() {
    RegisterCommands(MessageCommandTable());
}
