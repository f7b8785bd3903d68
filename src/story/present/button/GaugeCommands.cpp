// Bar gauges: the table, its commands and the drawing of a bar.
#include <algorithm>
#include <cstring>

#include "graphics/VirtualScreen.h"
#include "graphics/engine/ScreenRect.h"
#include "graphics/engine/ScriptButtons.h"
#include "graphics/engine/SpriteSlots.h"
#include "story/present/button/ButtonCommands.h"
#include "story/present/window/MsgSeams.h"
#include "story/script/CommandArgs.h"
#include "story/script/ScriptMessage.h"

namespace {

enum GaugeSub : int32_t {
    GG_SIZE = 1,
    GG_POS = 2,
    GG_TRANS = 3,
    GG_MAX = 4,
    GG_DIR = 5,
    GG_COLOR = 6,
    GG_VALUE = 7,
    GG_PER = 8,
};

// Arguments of another kind than an integer count as 0.
int32_t IntOrZero(int i) { return g_anArgType[i] == '%' ? ArgInt(i) : 0; }

bool GaugeIndexOk(int32_t n, bool allowAll, const char* utf8Message) {
    const auto size = static_cast<int32_t>(g_apGauge.size());
    if ((allowAll && n == -1 && size > 0) || (n >= 0 && n < size)) return true;
    ShowDebugBox(SjisText(utf8Message));
    return false;
}

constexpr char kGgIndexMessage[] = "gg コマンドのゲージ番号指定が間違っています。";

void ChangeGauge(Gauge& g, int32_t sub) {
    const int32_t a = IntOrZero(2), b = IntOrZero(3);
    switch (sub) {
        case GG_SIZE:
            g.width = static_cast<int16_t>(a);
            g.height = static_cast<int16_t>(b);
            break;
        case GG_POS:
            g.x = static_cast<int16_t>(a);
            g.y = static_cast<int16_t>(b);
            break;
        case GG_TRANS: g.level = static_cast<int8_t>(a); break;
        case GG_MAX: g.maximum = static_cast<int16_t>(a); break;
        case GG_DIR: g.direction = static_cast<int16_t>(a); break;
        case GG_COLOR:
            g.red = static_cast<uint8_t>(a >> 16);
            g.green = static_cast<uint8_t>(a >> 8);
            g.blue = static_cast<uint8_t>(a);
            break;
        case GG_VALUE: g.value = static_cast<int16_t>(a); break;
        case GG_PER: g.value = static_cast<int16_t>(g.maximum * a / 100); break;
        default: break;
    }
}

// The bar rectangle held to the screen; false when nothing of it lies on the screen.
bool BarRect(const Gauge& g, ScreenRectLTRB* r) {
    r->left = std::max<int32_t>(g.x, 0);
    r->top = std::max<int32_t>(g.y, 0);
    r->right = std::min<int32_t>(g.x + g.width - 1, kScreenW - 1);
    r->bottom = std::min<int32_t>(g.y + g.height - 1, kScreenH - 1);
    return r->left <= r->right && r->top <= r->bottom;
}

// Copies the rectangle's rows between the screen pixels and a packed buffer.
void KeepUnder(const ScreenRectLTRB& r, const uint8_t* screen, std::vector<uint8_t>& out) {
    const size_t rowBytes = static_cast<size_t>(r.right - r.left + 1) * 4;
    out.resize(rowBytes * static_cast<size_t>(r.bottom - r.top + 1));
    for (int32_t y = r.top; y <= r.bottom; ++y)
        std::memcpy(out.data() + rowBytes * static_cast<size_t>(y - r.top),
                    screen + (static_cast<size_t>(y) * kScreenW + static_cast<size_t>(r.left)) * 4, rowBytes);
}

void PutUnder(const ScreenRectLTRB& r, const std::vector<uint8_t>& in, uint8_t* screen) {
    const size_t rowBytes = static_cast<size_t>(r.right - r.left + 1) * 4;
    if (in.size() != rowBytes * static_cast<size_t>(r.bottom - r.top + 1)) return;
    for (int32_t y = r.top; y <= r.bottom; ++y)
        std::memcpy(screen + (static_cast<size_t>(y) * kScreenW + static_cast<size_t>(r.left)) * 4,
                    in.data() + rowBytes * static_cast<size_t>(y - r.top), rowBytes);
}

// The bar of a horizontal gauge on the scene layer, then its rectangle on the composed screen.
// The scene under the rectangle is kept, so a bar that shrinks or changes its tint is drawn
// over the scene again and not over its former self.
void DrawHorizontalBar(Gauge& g, bool toScreen) {
    if (!g_pvsScene || !g_pvsScene->pixels) return;
    uint8_t* scene = g_pvsScene->pixels;
    const uint32_t composition = g_SpriteSlotState.m_nCompositions;
    if (!g.under.empty() && g.underComposition == composition) {
        ScreenRectLTRB old{g.underRect[0], g.underRect[1], g.underRect[2], g.underRect[3]};
        PutUnder(old, g.under, scene);
    }
    g.under.clear();
    ScreenRectLTRB r;
    if (!BarRect(g, &r)) return;
    KeepUnder(r, scene, g.under);
    g.underRect = {r.left, r.top, r.right, r.bottom};
    g.underComposition = composition;

    // A maximum of 0 or below has nothing to fill; the value stays within 0..maximum.
    const int32_t value = g.maximum > 0 ? std::clamp<int32_t>(g.value, 0, g.maximum) : 0;
    const int32_t fill = g.maximum > 0 ? value * g.width / g.maximum : 0;
    ScreenRectLTRB bar{g.x, g.y, std::min<int32_t>(g.x + fill - 1, r.right), r.bottom};
    bar.left = r.left;
    bar.top = r.top;
    const std::span<uint8_t> pixels(scene, kScreenBytes);
    if (fill > 0 && bar.left <= bar.right) FillOrTintRect(bar, g.level, g.red, g.green, g.blue, pixels, pixels);
    if (!toScreen) return;
    if (g_pvsScreen && g_pvsScreen->pixels && g_pvsScreen != g_pvsScene)
        CopyScreenRectA(r, {g_pvsScreen->pixels, kScreenBytes}, pixels);
    MsgPublish(r.left, r.top, r.right - r.left + 1, r.bottom - r.top + 1);
}

}  // namespace

void ShowGauge(int n) {
    Gauge& g = *g_apGauge[static_cast<size_t>(n)];
    switch (g.direction) {
        case 0:
            DrawHorizontalBar(g, true);
            g.shown = 1;
            break;
        case 1:
        case 2:
        case 3:
            g.shown = 1;
            break;
        default:
            ShowDebugBox(FormatSjis("ゲージ番号%dのゲージに設定された方向が不正です。", n));
            break;
    }
}

void DrawShownGauges() {
    for (auto& g : g_apGauge) {
        if (!g->shown) continue;
        if (g->direction == 0) DrawHorizontalBar(*g, false);
        else if (g->direction < 0 || g->direction > 3)
            ShowDebugBox(SjisText("ゲージに設定された方向が不正です。"));
    }
}

void CopyShownGaugesToScreen() {
    if (!g_pvsScene || !g_pvsScreen || !g_pvsScene->pixels || !g_pvsScreen->pixels || g_pvsScene == g_pvsScreen) return;
    for (const auto& g : g_apGauge) {
        ScreenRectLTRB r;
        if (g->shown && g->direction == 0 && BarRect(*g, &r))
            CopyScreenRectA(r, {g_pvsScreen->pixels, kScreenBytes}, {g_pvsScene->pixels, kScreenBytes});
    }
}

void Cmd_gg() {
    const int32_t sub = IntOrZero(1);
    if (sub < GG_SIZE || sub > GG_PER) {
        CreateGauges(IntOrZero(0));
        return;
    }
    const int32_t n = IntOrZero(0);
    if (!GaugeIndexOk(n, true, kGgIndexMessage)) return;
    if (n == -1) {
        for (auto& g : g_apGauge) ChangeGauge(*g, sub);
    } else {
        ChangeGauge(*g_apGauge[static_cast<size_t>(n)], sub);
    }
}

void Cmd_ggon() {
    // The value argument asked for an animation that no stepper plays; the bar is drawn at once.
    const int32_t n = IntOrZero(0);
    if (!GaugeIndexOk(n, false, kGgIndexMessage)) return;
    ShowGauge(n);
}

void Cmd_ggoff() {
    const int32_t n = IntOrZero(0);
    if (!GaugeIndexOk(n, true, "ggoff コマンドのゲージ番号指定が間違っています。")) return;
    if (n == -1) {
        for (auto& g : g_apGauge) g->shown = 0;
    } else {
        g_apGauge[static_cast<size_t>(n)]->shown = 0;
    }
}
