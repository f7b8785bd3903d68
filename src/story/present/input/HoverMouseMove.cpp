/*
 * Answers mouse movement on the story screen by giving whatever lies under the cursor its hover
 * look. MsgOnMouseMove reads the cursor in virtual-screen coordinates, lets the menu bar follow
 * it, and then picks the hover routines by the wait state. System and backlog buttons are redrawn
 * one by one from the scene onto the composed screen, while a changed script button has the whole
 * picture rebuilt by MsgRecomposeScriptButtons. Choices and backlog entries belong to other owners
 * and are reached through the story input seams.
 */
#include "story/present/input/Hover.h"

#include "central/Central.h"
#include "graphics/CUBitBlt.h"
#include "graphics/VirtualScreen.h"
#include "graphics/engine/ScriptButtons.h"
#include "platform/Input.h"
#include "platform/KeyManager.h"
#include "platform/MenuBar.h"
#include "platform/Services.h"
#include "platform/Window.h"
#include "savedata/Settings.h"
#include "story/present/window/MessageWindow.h"
#include "story/present/window/MsgSeams.h"
#include "story/present/input/MsgInput.h"
#include "story/present/input/MsgInputSeams.h"
#include "story/present/window/MsgWindowDraw.h"
#include "story/present/button/ButtonCommands.h"
#include "story/script/WaitState.h"

namespace {

// While auto mode runs, its button stays in cell 2 whether or not the cursor is on it.
bool AutoLit(const WindowButton& b) { return g_bAutoMode && b.Action() == "automode"; }

// A button picture stacks three cells, and only one cell's height is sensitive. A picture 40 wide
// and 90 high at (100, 200) takes x 100 to 139 and y 200 to 229.
bool InFirstCell(const GrpImage& img, int bx, int by, int cx, int cy) {
    const int cellH = img.height / 3;
    return cx >= bx && cx <= bx + img.width - 1 && cy >= by && cy <= by + cellH - 1;
}

// Windowed mode (0) leaves the menu alone. The HasMenu tests limit attaching, detaching and
// redrawing to real changes, since this runs on every mouse move; the flag is set each time.
void FollowMenuBar(platform::CWindow* window, int y) {
    if (!window || g_nScreenMode == 0) return;
    if (y <= platform::kMenuBarHeight / 2) {
        if (!window->HasMenu()) {
            window->SetMenu(true);
            window->DrawMenuBar();
        }
        g_bMenuShown = 1;
    } else {
        if (window->HasMenu()) {
            window->SetMenu(false);
            window->DrawMenuBar();
        }
        g_bMenuShown = 0;
    }
}

// Every system button of the current window in its look for the cursor, hints with it.
void HoverSystemButtons(const MessageWindow& w, int cx, int cy) {
    // The button is chosen before anything is drawn, so at most one gets the hover look; where
    // buttons overlap, the last in the list wins. Cell 3 takes a button out of both passes.
    const WindowButton* under = nullptr;
    for (const WindowButton* b = w.m_pButtons.get(); b; b = b->m_pNextButton.get())
        if (b->m_BtnImage.currentCell != 3 && InFirstCell(b->m_BtnImage, w.m_nX + b->m_BtnImage.x,
                                                          w.m_nY + b->m_BtnImage.y, cx, cy))
            under = b;
    CUBitBlt dirty;
    for (const WindowButton* b = w.m_pButtons.get(); b; b = b->m_pNextButton.get()) {
        const GrpImage& img = b->m_BtnImage;
        if (img.currentCell == 3) continue;
        const int bx = w.m_nX + img.x, by = w.m_nY + img.y;
        const int lit = AutoLit(*b) ? 2 : 0;
        // Under the cursor a button shows cell 1, or 2 when its press state is 2 or auto mode
        // lights it; elsewhere it shows 2 if lit and 0 if not.
        const int cell = b == under ? (b->m_nPress == 2 || lit ? 2 : 1) : lit;
        DrawWindowPart(img, bx, by, cell, 2, g_pvsScreen, g_pvsScene);
        dirty.AddRect(bx, by, bx, by, img.width, img.height / 3);
        if (!b->m_pHint) continue;
        const GrpImage& h = *b->m_pHint;
        const int hx = w.m_nX + h.x, hy = w.m_nY + h.y;
        if (h.width <= 0 || h.height <= 0) continue;
        if (b == under) {
            DrawWindowPart(h, hx, hy, 0, 0, g_pvsScreen, g_pvsScene);
        } else {
            // Nothing records which hint was on display, so the place of every other hint is
            // redrawn as window on each move.
            const int rect[4] = {hx, hy, h.width, h.height};
            RedrawMsgWindowPart(rect, g_pvsScreen);
        }
        dirty.AddRect(hx, hy, hx, hy, h.width, h.height);
    }
}

// The seam's rectangle is relative to the window and holds a width and height, not corners: window
// x 100 with {20, 0, 200, 30} covers x 120 to 319. The first match wins, and -1 removes the
// highlight.
void HoverChoices(const MessageWindow& w, int cx, int cy) {
    IStoryInputSeams& seams = SeamStoryInput();
    int under = -1;
    for (int i = 0, n = seams.ChoiceCount(); i < n; ++i) {
        int r[4] = {0, 0, 0, 0};
        if (!seams.ChoiceRect(i, r)) continue;
        const int x = w.m_nX + r[0], y = w.m_nY + r[1];
        if (cx >= x && cx <= x + r[2] - 1 && cy >= y && cy <= y + r[3] - 1) {
            under = i;
            break;
        }
    }
    const int old = seams.ChoiceHighlight();
    if (under != old) seams.SetChoiceHighlight(old, under, nullptr);
}

void HoverScriptButtons(int cx, int cy) {
    // A pressed button under the cursor keeps every state as it is.
    for (const auto& b : g_apScriptButton)
        if (b->image.currentCell == ScriptButton::kButtonPressed && b->FirstCellHolds(cx, cy)) return;
    // All states are settled first, so moving from one button to another costs a single
    // recomposition.
    bool changed = false;
    for (auto& b : g_apScriptButton) {
        if (b->image.currentCell == ScriptButton::kButtonHidden) continue;
        const int8_t next = b->FirstCellHolds(cx, cy) ? ScriptButton::kButtonHover : ScriptButton::kButtonNormal;
        if (b->image.currentCell != next) {
            b->image.currentCell = next;
            changed = true;
        }
    }
    if (changed) MsgRecomposeScriptButtons();
}

void HoverBacklogButtons(int cx, int cy) {
    CUBitBlt dirty;
    for (WindowButton& b : g_apBacklogButton) {
        GrpImage& img = b.m_BtnImage;
        if (img.pixels.empty() || img.width <= 0) continue;
        // A button in cell 2 keeps it; moving the mouse does not undo the pressed look.
        if (img.currentCell == 2) continue;
        const bool over = img.x < cx && cx < img.x + img.width && img.y < cy && cy < img.y + img.height / 3;
        const int8_t next = over ? 1 : 0;
        if (img.currentCell == next && over) continue;
        img.currentCell = next;
        DrawWindowPart(img, img.x, img.y, next, 2, g_pvsScreen, g_pvsScene);
        dirty.AddRect(img.x, img.y, img.x, img.y, img.width, img.height / 3);
    }
    SeamStoryInput().BacklogHover();
}

// The cursor in the virtual screen; unmapped without a central object.
platform::Point ClientToVirtual(platform::Point client) {
    ICentral* central = Central();
    return central ? central->ClientToVirtual(client) : client;
}

// The key manager's cursor point (client coordinates): where the pointer was at its last
// reading, and where the press began while decide or cancel is held, so a click acts where it
// was made; the system cursor itself without a key manager.
platform::Point CursorPoint(platform::IInput& in) {
    ICentral* central = Central();
    platform::CKeyManager* keys = central ? central->KeyManager() : nullptr;
    return keys ? keys->CursorPoint() : in.GetCursorPos();
}

}  // namespace

// On 0 the coordinates are left unset and the menu bar is not touched, so callers must test the
// result before using them.
int PollCursorAutoHideMenu(platform::CWindow* window, int& x, int& y) {
    platform::IInput* in = platform::GetServices().input;
    if (!in || !in->HasActiveWindow()) return 0;
    const platform::Point p = ClientToVirtual(CursorPoint(*in));
    x = p.x;
    y = p.y;
    FollowMenuBar(window, y);
    return 1;
}

// The same reading as PollCursorAutoHideMenu without its effect on the menu bar.
bool MsgCursor(int& x, int& y) {
    platform::IInput* in = platform::GetServices().input;
    if (!in || !in->HasActiveWindow()) return false;
    const platform::Point p = ClientToVirtual(CursorPoint(*in));
    x = p.x;
    y = p.y;
    return true;
}

void MsgOnMouseMove() {
    int cx = 0, cy = 0;
    ICentral* central = Central();
    if (!PollCursorAutoHideMenu(central ? central->Window() : nullptr, cx, cy)) return;
    const MessageWindow* w = MsgCurrentWindow();
    // One copy of the wait state serves all the tests below, so a handler that changes it cannot
    // start a second kind of hover in the same move.
    const uint32_t s = g_WaitState;
    if ((s == PND_PPROMPT || s == PND_FPROMPT || s == PND_SLCT) && w && w->m_nState == WND_SHOWN)
        HoverSystemButtons(*w, cx, cy);
    // Choices ask less of the window than the system buttons do: any state but hidden will do.
    if (s == PND_SLCT && w && w->m_nState != WND_HIDDEN) HoverChoices(*w, cx, cy);
    if (s == PND_BUTTON) HoverScriptButtons(cx, cy);
    if (s == PND_BACKLOG) HoverBacklogButtons(cx, cy);
}

void MsgRecomposeScriptButtons() {
    IStoryInputSeams& seams = SeamStoryInput();
    if (!g_pvsScreen) return;
    // This copy covers everything drawn before, so sprites, gauges and buttons must follow it, in
    // that order from back to front. Without a next-scene layer they go over the present contents
    // of the screen.
    if (g_pvsNext) VS_Copy(0, 0, 1279, 719, 0, 0, g_pvsNext, g_pvsScreen);
    // Slot 0 is left out; the system sprites are looked for from slot 1 on.
    for (int i = 1, n = seams.SpriteCount(); i < n; ++i) {
        GrpImage* s = seams.Sprite(i);
        // Layers 1 to 127: system sprites not hidden (the hidden mark makes the byte negative).
        if (s && s->name[0] != '\0' && s->layer >= 1) seams.DrawSprite(*s, g_pvsScreen);
    }
    CopyShownGaugesToScreen();
    for (auto& b : g_apScriptButton) {
        GrpImage& image = b->image;
        // An unnamed button is marked hidden, not just left undrawn, so HoverScriptButtons passes
        // over it from then on.
        if (!b->Named()) {
            image.currentCell = ScriptButton::kButtonHidden;
            continue;
        }
        if (image.currentCell < 0 || image.currentCell > ScriptButton::kButtonPressed) continue;
        DrawScriptButton(*b, g_pvsScreen, image.currentCell, 0);
    }
    // Presented once at the end, so no half-built picture is shown by this function.
    seams.PresentWhole();
}
