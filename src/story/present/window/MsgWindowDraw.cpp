/*
 * Draws a message window with its frame, name plate, buttons and text onto the full-screen layers.
 * Drawing restores the background from a source layer and then blends the translucent pictures
 * over it, so a repeated draw does not make them denser. RedrawMessageWindow draws the bare
 * window, and MsgRedrawWindowText puts the speaker's name and the page text on top of it. Buttons
 * and the hovered button's hint go through DrawWindowPart, which rebuilds what lies beneath a part
 * according to the global wait state.
 */
#include "story/present/window/MsgWindowDraw.h"

#include <algorithm>
#include <cstring>

#include "central/CentralFlags.h"
#include "graphics/CBuffer.h"
#include "graphics/VirtualScreen.h"
#include "graphics/engine/ScreenRect.h"
#include "savedata/Settings.h"
#include "story/present/window/MsgSeams.h"
#include "story/present/window/MsgPlate.h"
#include "story/present/text/TextLayout.h"
#include "story/present/text/TextState.h"
#include "story/script/ScriptTables.h"
#include "story/script/WaitState.h"

namespace {

// A missing screen or one without pixels gives an empty span; otherwise the buffer has to hold
// kScreenBytes bytes.
std::span<uint8_t> Pixels(VirtualScreen* vs) {
    if (!vs || !vs->pixels) return {};
    return {vs->pixels, kScreenBytes};
}

void DrawPicture(const GrpImage& image, int cell, int cellRows, int x, int y, VirtualScreen* dst, int alpha,
                 const int* clip = nullptr) {
    MsgSceneSeam().DrawSprite(image, cell, cellRows, x, y, dst, alpha, clip);
}

// Copies (x, y, w, h) from src to dst, both clipped to the picture.
void CopyRect(VirtualScreen* src, VirtualScreen* dst, int x, int y, int w, int h) {
    if (!src || !dst || !src->pixels || !dst->pixels || w <= 0 || h <= 0) return;
    // The rectangle takes inclusive corners: x 100 with w 50 covers columns 100 to 149.
    CopyScreenRectA({x, y, x + w - 1, y + h - 1}, Pixels(dst), Pixels(src));
}

// While auto mode is on, its button keeps the pressed cell, whether the mouse is over it or not.
bool AutoLit(const WindowButton& b) { return g_bAutoMode && b.Action() == "automode"; }

}  // namespace

// Integer percent to alpha: 50 gives 12750 / 100 = 127, and 100 gives 255.
int MsgOpacityAlpha() { return g_nWindowOpacity * 255 / 100; }

VirtualScreen* MsgScreen(int code) {
    switch (code) {
        case kScreenPrev: return g_pvsPrev;
        case kScreenScene: return g_pvsScene;
        case kScreenNext: return g_pvsNext;
        case kScreenComposed: return g_pvsScreen;
        default: return nullptr;
    }
}

void DrawWindowPart(const GrpImage& part, int x, int y, int cell, int cellRowsMinus1, VirtualScreen* destination,
                    VirtualScreen* source) {
    const int rows = cellRowsMinus1 + 1;
    if (rows <= 0 || part.width <= 0) return;
    // The cells are stacked in one picture: cellRowsMinus1 2 means three rows, so a height of 90
    // gives cells of 30. The guard above keeps the divisor positive.
    const int cellH = part.height / rows;
    CopyRect(source, destination, x, y, part.width, cellH);
    // What lies under the part depends on the wait: the tinted backlog window with its frame, else
    // the current message window when it is shown. In PND_BUTTON there is no window layer, just
    // the copied source.
    if (g_WaitState == PND_BACKLOG && g_apBacklogWindow) {
        const MessageWindow& bl = *g_apBacklogWindow;
        // Each channel moves down by (255 - tint colour channel) x tint level / 100.
        // FillOrTintRect takes the colour as r, g, b and the level as a negative percent.
        FillOrTintRect({x, y, x + part.width - 1, y + cellH - 1}, -bl.m_nTintLevel, bl.m_crColor[0], bl.m_crColor[1],
                       bl.m_crColor[2], Pixels(destination), Pixels(destination));
        if (bl.HasFrame()) {
            // The clip keeps the frame inside the part's rectangle. Without it the translucent
            // frame would be blended a second time over its surroundings.
            const int clip[4] = {x, y, part.width, cellH};
            DrawPicture(bl.m_Frame, 0, 1, bl.m_nX + bl.m_Frame.x, bl.m_nY + bl.m_Frame.y, destination, MsgOpacityAlpha(),
                        clip);
        }
    } else if (g_WaitState != PND_BUTTON) {
        const MessageWindow* cur = MsgCurrentWindow();
        if (cur && cur->m_nState == WND_SHOWN) {
            const int rect[4] = {x, y, part.width, cellH};
            RedrawMsgWindowPart(rect, destination);
        }
    }
    DrawPicture(part, cell, rows, x, y, destination, 255);
}

void RedrawMsgWindowPart(const int rect[4], VirtualScreen* destination) {
    const MessageWindow* w = MsgCurrentWindow();
    if (!w) return;
    CopyRect(g_pvsScene, destination, rect[0], rect[1], rect[2], rect[3]);
    if (w->HasFrame())
        DrawPicture(w->m_Frame, 0, 1, w->m_nX + w->m_Frame.x, w->m_nY + w->m_Frame.y, destination, MsgOpacityAlpha(),
                    rect);
}

void RestoreNamePlate(const MessageWindow& w, VirtualScreen* destination, VirtualScreen* source) {
    if (!source) source = VS_ScreenPassState() != 0 ? g_pvsScene : g_pvsPrev;
    CopyRect(source, destination, w.m_nX + kPlateOffsetX, w.m_nY + kPlateOffsetY, MsgPlateWidth(), MsgPlateHeight());
}

void DrawNamePlate(const MessageWindow& w, VirtualScreen* destination, VirtualScreen* source) {
    const int x = w.m_nX + kPlateOffsetX, y = w.m_nY + kPlateOffsetY;
    RestoreNamePlate(w, destination, source);
    // Without a 32-bit plate picture the place is restored and stays empty.
    if (!g_NameWindow.image.Is32() || !destination || !destination->pixels) return;
    // The view is aimed anew on each call, because the destination can differ from that of the
    // last one.
    g_NameWindow.view.Release();
    g_NameWindow.view.Attach(VirtualScreen::kWidth, VirtualScreen::kHeight, 32, destination->pixels);
    CBuffer::AlphaBltLevel(g_NameWindow.view, g_NameWindow.image, x, y, g_NameWindow.image.Width(),
                           g_NameWindow.image.Height(), 0, 0, MsgOpacityAlpha());
}

void DrawMessageWindowFrame(int sourceCode, const MessageWindow& w, int destinationCode) {
    VirtualScreen* src = MsgScreen(sourceCode);
    VirtualScreen* dst = MsgScreen(destinationCode);
    if (!dst) return;
    CopyRect(src, dst, w.m_nX, w.m_nY, w.m_nWidth, w.m_nHeight);
    // The name plate's place is cleared with the window, under its frame and buttons: the plate
    // itself comes with a speaker's name (DrawSpeakerName), so a page without one shows no empty
    // plate.
    if (g_nTextMode != 2) RestoreNamePlate(w, dst, src);
    if (w.HasFrame()) DrawPicture(w.m_Frame, 0, 1, w.m_nX + w.m_Frame.x, w.m_nY + w.m_Frame.y, dst, MsgOpacityAlpha());
    if (w.m_pButtons) {
        int cx = 0, cy = 0;
        // With no mouse position the point becomes (0, 0), which the test below rejects because it
        // accepts coordinates from 1 up.
        if (!MsgInputSeam().MousePos(cx, cy)) cx = cy = 0;
        const bool onPicture = cx >= 1 && cx <= 1280 && cy >= 1 && cy <= 720;
        const WindowButton* hover = nullptr;
        for (const WindowButton* b = w.m_pButtons.get(); b; b = b->m_pNextButton.get()) {
            const int bx = w.m_nX + b->m_BtnImage.x, by = w.m_nY + b->m_BtnImage.y;
            const int cellH = b->m_BtnImage.height / 3;
            // One cell's height counts as the button's area, not the whole stacked picture. Where
            // buttons overlap, the later one in the list wins.
            if (onPicture && cx >= bx && cx <= bx + b->m_BtnImage.width - 1 && cy >= by && cy <= by + cellH - 1) hover = b;
        }
        // The hovered button is skipped here and drawn after the loop. Wiping the other buttons'
        // hints first keeps them from erasing its picture or its hint.
        for (const WindowButton* b = w.m_pButtons.get(); b; b = b->m_pNextButton.get()) {
            if (b == hover) continue;
            DrawWindowPart(b->m_BtnImage, w.m_nX + b->m_BtnImage.x, w.m_nY + b->m_BtnImage.y, AutoLit(*b) ? 2 : 0, 2, dst,
                           src);
            if (b->m_pHint) {
                const GrpImage& h = *b->m_pHint;
                const int hx = w.m_nX + h.x, hy = w.m_nY + h.y;
                if (h.width > 0 && h.height > 0) {
                    VS_Copy(hx, hy, hx + h.width - 1, hy + h.height - 1, hx, hy, g_pvsScene, g_pvsScreen);
                    const int rect[4] = {hx, hy, h.width, h.height};
                    RedrawMsgWindowPart(rect, g_pvsScreen);
                }
            }
        }
        if (hover) {
            // The hovered button shows cell 1, or cell 2 while it is pressed or lit by auto mode.
            const int cell = hover->m_nPress == 2 || AutoLit(*hover) ? 2 : 1;
            DrawWindowPart(hover->m_BtnImage, w.m_nX + hover->m_BtnImage.x, w.m_nY + hover->m_BtnImage.y, cell, 2, dst,
                           src);
            if (hover->m_pHint)
                DrawWindowPart(*hover->m_pHint, w.m_nX + hover->m_pHint->x, w.m_nY + hover->m_pHint->y, 0, 0, dst, src);
        }
    }
}

void RedrawMessageWindow(const MessageWindow& w, int source, int publish) {
    bool rebuilt = false;
    if (g_CentralFlags.m_bWindowsHidden) {
        MsgInputSeam().RebuildLayers(0);
        // Cleared once the layers are back, so the next redraw does not rebuild them again.
        g_CentralFlags.m_bWindowsHidden = 0;
        rebuilt = true;
    }
    DrawMessageWindowFrame(source, w, kScreenComposed);
    if (publish != 1) return;
    // A rebuild changes more than the window's rectangle, so the whole picture is published.
    if (rebuilt) MsgPublishAll();
    else MsgPublish(w.m_nX, w.m_nY, w.m_nWidth, w.m_nHeight);
}

void MsgRedrawWindowText(const char* text, int publish) {
    MessageWindow* w = MsgCurrentWindow();
    if (!w) return;
    w->m_nCursorX = w->m_nOriginX;
    w->m_nCursorY = w->m_nOriginY;
    w->m_nCurColumn = 0;
    w->m_nCurLine = 0;
    RedrawMessageWindow(*w, kScreenScene, publish);
    // A leading "[name]" is taken off the text and drawn as the speaker; the rest is laid out
    // below it.
    std::string_view t = text ? std::string_view(text) : PageText();
    if (!t.empty() && t[0] == '[') {
        // The name runs to "]", stepped one character at a time and never past the end.
        size_t i = 1;
        while (i < t.size() && t[i] != ']') i += SjisCharLen(t.substr(i));
        // For "[AB]text" i stops at 3: the name is the two bytes from 1, and the text goes on at
        // 4. Without a "]" everything after "[" is the name and no text is left. The min covers a
        // last character whose length steps past the end.
        DrawSpeakerName(*w, t.substr(1, std::min(i, t.size()) - 1), nullptr, 1, w->HasFrame() ? 1 : 0);
        w->m_nCurColumn = 0;
        w->m_nCurLine = 0;
        w->m_nCursorX = w->m_nOriginX;
        w->m_nCursorY = static_cast<int16_t>(w->m_nCursorY + LineStep(*w));
        t = t.substr(std::min(i + 1, t.size()));
    }
    TextDrawString(*w, t);
    // A line that came out exactly full is ended now: with 20 columns and the column at 20, the
    // next character starts on a new line.
    if (w->m_nCurColumn >= w->m_nColumns) GridNewLine(*w);
    // The window was just painted over the choices, so they are drawn again, also when the choice
    // wait is the saved one.
    if (g_WaitState == PND_SLCT || g_nSavedWaitState == PND_SLCT)
        MsgChoicesSeam().DrawChoices();
    if (publish == 1) MsgPublish(w->m_nX, w->m_nY, w->m_nWidth, w->m_nHeight);
}
