#include "central/CentralFlags.h"
#include "graphics/VirtualScreen.h"
#include "graphics/engine/GrpImage.h"
#include "graphics/engine/ScreenRect.h"
#include "story/present/window/MessageWindow.h"
#include "story/present/window/MsgSeams.h"
#include "story/present/input/MsgInput.h"
#include "story/present/input/MsgInputSeams.h"
#include "story/present/window/MsgWindowDraw.h"
#include "story/present/text/TextState.h"
#include "story/present/text/Typewriter.h"
#include "story/script/ScriptTables.h"
#include "story/script/StorySeams.h"
#include "story/script/WaitState.h"

namespace {

constexpr int8_t kHiddenMark = static_cast<int8_t>(0x80);

bool Named(const GrpImage* s) { return s && s->name[0] != '\0'; }

void CopyWhole(const VirtualScreen* src, VirtualScreen* dst) {
    if (src && dst && src != dst) VS_Copy(0, 0, 1279, 719, 0, 0, src, dst);
}

// The background (or the fill colour without one) into dst.
void DrawBackground(VirtualScreen* dst) {
    IStoryInputSeams& seams = SeamStoryInput();
    GrpImage* bg = seams.SpriteCount() > 0 ? seams.Sprite(0) : nullptr;
    if (Named(bg)) seams.DrawSprite(*bg, dst);
    else VS_Clear(dst, seams.BackgroundFill());
}

// Restores (x, y, w, h) on the composed screen from the scene layer, with the window frame
// under it when the rectangle lies inside the frame.
void RestoreUnderIcon(const MessageWindow& w, const GrpImage& icon, int x, int y, int width, int height) {
    const int cellH = icon.height / (icon.cellRowsMinus1 + 1);
    const bool insideFrame =
        w.HasFrame() && icon.x + icon.width < w.m_Frame.width && icon.y + cellH < w.m_Frame.height;
    const int rect[4] = {x, y, width, height};
    // The frame part is repainted wherever the rectangle meets the frame (the repaint clips to
    // it); restoring the scene alone would cut a hole into the frame.
    if (insideFrame || w.HasFrame()) RedrawMsgWindowPart(rect, g_pvsScreen);
    else if (g_pvsScene && g_pvsScreen && width > 0 && height > 0)
        CopyScreenRectA({x, y, x + width - 1, y + height - 1}, {g_pvsScreen->pixels, kScreenBytes},
                        {g_pvsScene->pixels, kScreenBytes});
}

}  // namespace

void MsgDrawSceneSprites(VirtualScreen* dst) {
    if (!dst) return;
    IStoryInputSeams& seams = SeamStoryInput();
    DrawBackground(dst);
    for (int i = 1, count = seams.SpriteCount(); i < count; ++i)
        if (GrpImage* s = seams.Sprite(i); Named(s)) seams.DrawSprite(*s, dst);
}

void MsgRebuildLayers(int hide) {
    IStoryInputSeams& seams = SeamStoryInput();
    if (!g_pvsScene) return;
    const int count = seams.SpriteCount();
    if (hide == 1) {
        DrawBackground(g_pvsScene);
        for (int i = 1; i < count; ++i) {
            GrpImage* s = seams.Sprite(i);
            if (!Named(s)) continue;
            if (s->layer == 0) seams.DrawSprite(*s, g_pvsScene);
            else s->layer = static_cast<int8_t>(s->layer | kHiddenMark);
        }
        CopyWhole(g_pvsScene, g_pvsPrev);
        CopyWhole(g_pvsScene, g_pvsScreen);
        return;
    }
    for (int i = 1; i < count; ++i)
        if (GrpImage* s = seams.Sprite(i); Named(s)) s->layer = static_cast<int8_t>(s->layer & 0x7F);
    MsgDrawSceneSprites(g_pvsScene);
    MsgDrawSceneSprites(g_pvsPrev);
    CopyWhole(g_pvsScene, g_pvsScreen);
    // The layers hold the windows again: a redraw below must not rebuild them once more.
    g_CentralFlags.m_bWindowsHidden = 0;
    MessageWindow* current = MsgCurrentWindow();
    bool redrawCurrent = false;
    for (auto& w : g_apMsgWindow) {
        if (!w || w->m_nState != WND_HIDDEN) continue;
        w->m_nState = WND_SHOWN;
        if (w.get() == current) redrawCurrent = true;
        else DrawMessageWindowFrame(kScreenScene, *w, kScreenComposed);
    }
    if (redrawCurrent) MsgRedrawWindowText(nullptr, 0);
}

int MsgRestoreHiddenWindows(int fromInput) {
    for (auto& w : g_apMsgWindow) {
        if (!w) continue;
        if (w->m_nState == WND_SHOWN) return 0;
        if (w->m_nState != WND_HIDDEN) continue;
        if (!fromInput) return 0;
        MsgRebuildLayers(0);
        MsgPublishAll();
        return 1;
    }
    return 0;
}

void MsgErasePromptIcon() {
    const MessageWindow* w = MsgCurrentWindow();
    if (!w) return;
    const GrpImage& icon = w->m_PPIcon;
    const int rows = icon.cellRowsMinus1 + 1;
    if (rows <= 0 || icon.width <= 0) return;
    const int ow = OutlineWidth();
    const int x = w->m_nX + icon.x - ow, y = w->m_nY + icon.y - ow;
    const int width = icon.width + 2 * ow, height = icon.height / rows + 2 * ow;
    RestoreUnderIcon(*w, icon, x, y, width, height);
    MsgPublish(x, y, width, height);
}

void MsgEndParagraphWait() {
    EndWait();
    // A paragraph wait inside a message: the typewriter still holds its slot and the rest of the
    // message lies ahead, so typing goes on before the interpreter may run the next line.
    const char* at = g_ScriptRoot.m_pTextPos;
    if (g_WaitState == PND_NONE && at && *at != '\0' && SeamEffects().RunningEffect() == kEffectTypewriter)
        g_WaitState = PND_TEXT;
}

void MsgRestoreIconCell(const MessageWindow& w, const GrpImage& icon) {
    const int rows = icon.cellRowsMinus1 + 1;
    if (rows <= 0 || icon.width <= 0) return;
    RestoreUnderIcon(w, icon, w.m_nX + icon.x, w.m_nY + icon.y, icon.width, icon.height / rows);
}
