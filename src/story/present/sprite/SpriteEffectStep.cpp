// One display tick of the sprite effects (slides, moves with fades, ghost pairs, quakes, shakes,
// slide and zoom, the diagonal wipe, rotation) and of the group moves of queued sprite moves.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <optional>

#include "graphics/AbmFormat.h"
#include "graphics/CBuffer.h"
#include "graphics/VirtualScreen.h"
#include "graphics/engine/ComposeScene.h"
#include "graphics/engine/DrawSprite.h"
#include "graphics/engine/DrawSpriteCell.h"
#include "graphics/engine/EngineBlitViews.h"
#include "graphics/engine/GrpImage.h"
#include "graphics/engine/SpriteSlots.h"
#include "platform/Clock.h"
#include "platform/Services.h"
#include "story/present/sprite/EffectLifecycle.h"
#include "story/present/sprite/EffectQueue.h"
#include "story/present/sprite/SpriteEffects.h"
#include "story/present/sprite/SpriteOps.h"
#include "story/present/window/MessageWindow.h"
#include "story/present/window/MsgWindowDraw.h"

namespace {

constexpr int kW = VirtualScreen::kWidth;
constexpr int kH = VirtualScreen::kHeight;
// Ticks in one run of the slide and zoom effects and of the wipe; these count frames, not
// milliseconds.
constexpr int kSlideSteps = 16;

bool InRange(int32_t id, int32_t first, int32_t last) { return id >= first && id <= last; }
bool Shown(const GrpImage* g) { return g != nullptr && g->name[0] != '\0'; }

// Null for -1 and for any number outside the table, so callers must test the result.
GrpImage* Sprite(int32_t n) {
    if (n < 0 || static_cast<size_t>(n) >= g_apSprite.size()) return nullptr;
    return g_apSprite[static_cast<size_t>(n)].get();
}

int64_t Elapsed(int32_t start) {
    // The start time sits in a signed parameter word and is cast back to the unsigned clock value
    // before the difference is taken.
    return platform::ElapsedMs(platform::Clock().NowMs(), static_cast<uint32_t>(start));
}

// a x e / d, d above 0.
int32_t Part(int64_t a, int64_t e, int64_t d) { return static_cast<int32_t>(a * e / d); }

void CopyWhole(const VirtualScreen* src, VirtualScreen* dst) {
    if (src && dst) VS_Copy(0, 0, kW - 1, kH - 1, 0, 0, src, dst);
}

void DrawAt(GrpImage& s, int x, int y, VirtualScreen* target, int alpha, int redirect = 1) {
    // Effects draw the cell the sprite is showing now; they change only place, alpha and target.
    DrawSprite(s, x, y, target, s.currentCell, s.cellRowsMinus1, alpha, redirect, 1);
}

bool CurrentWindowShown() {
    const MessageWindow* w = MsgCurrentWindow();
    return w && w->m_nState == WND_SHOWN;
}

// A frame of a moving effect: every named sprite of layer 0 onto the presented screen, draw
// deciding how (the target at its effect place and alpha, the others at rest), then the
// particles and the overlay.
template <class Draw>
int MovingFrame(Draw draw) {
    for (size_t i = 0; i < g_apSprite.size(); ++i) {
        GrpImage* s = g_apSprite[i].get();
        // System-layer sprites are left out of these frames and return with the final scene.
        if (!Shown(s) || s->layer != SPRITE_LAYER_NORMAL) continue;
        draw(static_cast<int32_t>(i), *s);
    }
    DrawParticlesAndOverlay(g_pvsScreen, 1);
    return 1;
}

// The end of every sprite effect: the scene recomposed at the final places, shown and kept as
// the previous picture, the window text back over it where the window stayed up.
void ShowFinalScene() {
    ComposeScene();
    CopyWhole(g_pvsScene, g_pvsPrev);
    CopyWhole(g_pvsScene, g_pvsScreen);
    // The text comes last, since the copy to the presented screen has just covered it.
    if (CurrentWindowShown()) MsgRedrawWindowText(nullptr, 0);
    // The step counter is shared by the effects that count ticks, so it must be back at 0 before
    // the next one begins.
    g_nSpriteEffectStep = 0;
}

// Slot 0 is popped here. The callers go on working with their own copy of the slot, not with the
// queue entry.
int Finish() {
    ShowFinalScene();
    EffectEnd();
    return 1;
}

// The queued move (slots 1 to 7) of sprite i: the first used slot that names it, when it holds
// a move.
const EffectSlot* QueuedMove(int32_t i) {
    for (int k = 1; k < kEffectSlotCount; ++k) {
        const EffectSlot& q = g_aEffectSlot[static_cast<size_t>(k)];
        if (q.id == 0 || q.target != i) continue;
        // A used slot that names the sprite but holds another id ends the search with null, even
        // if a later slot holds a move for it.
        return InRange(q.id, EFF_QUEUED_FIRST, EFF_QUEUED_LAST) ? &q : nullptr;
    }
    return nullptr;
}

// Every queued move at its end: sprites of id 70 hidden, the others stored at their end points.
void ApplyQueuedMoves() {
    // Hiding runs as a pass of its own before any place is stored. The second pass skips sprites
    // without a name as well as those of id 70.
    for (size_t i = 0; i < g_apSprite.size(); ++i) {
        const EffectSlot* q = QueuedMove(static_cast<int32_t>(i));
        if (q && q->id == EFF_QUEUED_LAST) HideSprites(static_cast<int>(i));
    }
    for (size_t i = 0; i < g_apSprite.size(); ++i) {
        GrpImage* s = g_apSprite[i].get();
        const EffectSlot* q = QueuedMove(static_cast<int32_t>(i));
        if (!Shown(s) || s->layer != SPRITE_LAYER_NORMAL || !q || q->id == EFF_QUEUED_LAST) continue;
        // In a queued move p3 and p4 are the end point itself, whereas in the single moves they
        // are distances from the start.
        s->x = static_cast<int16_t>(q->p3);
        s->y = static_cast<int16_t>(q->p4);
    }
}

// ---- slides and moves (39-47) ---------------------------------------------------------------

int StepSlide(const EffectSlot& e, GrpImage& target) {
    // The slide starts at (p1, p2); id 39 goes right, 40 left, 41 down and 42 up.
    const int32_t distance = e.p3, duration = e.p4;
    const int64_t t = Elapsed(e.p5);
    // The test for a duration of 0 or less also guards the division in Part below.
    if (EffectMustFinish() || duration <= 0 || t >= duration) {
        switch (e.id) {
            case 39: target.x = static_cast<int16_t>(e.p1 + distance); break;
            case 40: target.x = static_cast<int16_t>(e.p1 - distance); break;
            case 41: target.y = static_cast<int16_t>(e.p2 + distance); break;
            default: target.y = static_cast<int16_t>(e.p2 - distance); break;
        }
        return Finish();
    }
    // For a distance of 320 over 400 ms, 100 ms give 80, so id 40 starting at x = 100 draws at 20.
    const int32_t d = Part(distance, t, duration);
    const int x = e.id == 39 ? e.p1 + d : e.id == 40 ? e.p1 - d : e.p1;
    const int y = e.id == 41 ? e.p2 + d : e.id == 42 ? e.p2 - d : e.p2;
    // The slot's own place is left alone during the slide and written only at the end, so every
    // frame is reckoned from the fixed start and no rounding adds up.
    return MovingFrame([&](int32_t i, GrpImage& s) {
        if (i == e.target) DrawAt(s, x, y, g_pvsScreen, 255);
        else DrawAt(s, s.x, s.y, g_pvsScreen, 255);
    });
}

int StepMove(const EffectSlot& e, GrpImage& target) {
    const int32_t duration = e.p5;
    const int64_t t = Elapsed(e.p6);
    if (EffectMustFinish() || duration <= 0 || t >= duration) {
        // Id 45 fades out, so its sprite is hidden before the final scene is composed; the end
        // place is stored for all three ids.
        if (e.id == 45) HideSprites(e.target);
        target.x = static_cast<int16_t>(e.p1 + e.p3);
        target.y = static_cast<int16_t>(e.p2 + e.p4);
        return Finish();
    }
    // Halfway through 500 ms this is 255 * 250 / 500 = 127. Id 44 uses it as the alpha, id 45 uses
    // 128, and id 43 stays at 255.
    const int32_t q = Part(255, t, duration);
    const int alpha = e.id == 43 ? 255 : e.id == 44 ? q : 255 - q;
    const int x = e.p1 + Part(e.p3, t, duration), y = e.p2 + Part(e.p4, t, duration);
    return MovingFrame([&](int32_t i, GrpImage& s) {
        if (i == e.target) DrawAt(s, x, y, g_pvsScreen, alpha);
        else DrawAt(s, s.x, s.y, g_pvsScreen, 255);
    });
}

// Two copies of the target drifting together while fading in (46) or apart while fading out (47).
int StepGhosts(const EffectSlot& e) {
    const int32_t spread = e.p3, duration = e.p5;
    const int64_t t = Elapsed(e.p6);
    if (EffectMustFinish() || duration <= 0 || t >= duration) {
        // Id 46 ends with the sprite at its slot's place, which this effect never changes; id 47
        // ends with it hidden.
        if (e.id == 47) HideSprites(e.target);
        return Finish();
    }
    const int32_t q = Part(255, t, duration);
    const int alpha = e.id == 46 ? q : 255 - q;
    // With a spread of 40 over 400 ms, after 100 ms the copies of id 46 stand 30 to each side of
    // p1 and those of id 47 stand 10.
    const int o = e.id == 46 ? spread - Part(spread, t, duration) : Part(spread, t, duration);
    return MovingFrame([&](int32_t i, GrpImage& s) {
        if (i != e.target) {
            DrawAt(s, s.x, s.y, g_pvsScreen, 255);
            return;
        }
        DrawAt(s, e.p1 + o, e.p2, g_pvsScreen, alpha);
        DrawAt(s, e.p1 - o, e.p2, g_pvsScreen, alpha);
    });
}

// ---- quakes and shakes (48-53, 63) ----------------------------------------------------------

struct Offset {
    double x = 0, y = 0;
};

// The sum is cut toward zero, not rounded: position 100 with offset -2.5 gives 97.
int Moved(int position, double offset) { return static_cast<int>(position + offset); }

// A quake or shake frame: the scene rebuilt from black with the normal sprites moved by
// offset(i), the system sprites in place, then shown with the window text over it.
template <class OffsetOf>
void ShakenScene(OffsetOf offset) {
    VS_Clear(g_pvsScene, 0);
    VS_Clear(g_pvsNext, 0);
    for (size_t i = 0; i < g_apSprite.size(); ++i) {
        GrpImage* s = g_apSprite[i].get();
        if (!Shown(s) || s->layer != SPRITE_LAYER_NORMAL) continue;
        // The offset is asked for only when a sprite is really drawn, and in slot order. The
        // alternating shake of id 53 counts on this.
        const Offset o = offset(static_cast<int32_t>(i));
        DrawAt(*s, Moved(s->x, o.x), Moved(s->y, o.y), g_pvsScene, 255);
    }
    // A second pass puts the system sprites over all normal ones, whatever their slot numbers, and
    // keeps them still.
    for (auto& slot : g_apSprite)
        if (Shown(slot.get()) && slot->layer >= SPRITE_LAYER_SYSTEM) DrawAt(*slot, slot->x, slot->y, g_pvsScene, 255);
}

void PresentShaken() {
    CopyWhole(g_pvsScene, g_pvsScreen);
    if (CurrentWindowShown()) MsgRedrawWindowText(nullptr, 0);
}

Offset QuakeOffset(int32_t id, int32_t c) {
    // Both tables go round four places 8 pixels from rest: id 50 runs down, right, up, left and id
    // 51 runs down, left, up, right.
    static constexpr int kSquare[2][4][2] = {{{0, 8}, {8, 0}, {0, -8}, {-8, 0}}, {{0, 8}, {-8, 0}, {0, -8}, {8, 0}}};
    switch (id) {
        case 48: return {c % 2 == 0 ? -8.0 : 8.0, 0};
        case 49: return {0, c % 2 == 0 ? -8.0 : 8.0};
        default: {
            const int(&o)[2] = kSquare[id == 50 ? 0 : 1][c % 4];
            return {static_cast<double>(o[0]), static_cast<double>(o[1])};
        }
    }
}

int StepQuake(const EffectSlot& e) {
    // Ids 48 and 49 swing to and fro for six frames; 50 and 51 make one round of four.
    const int32_t steps = e.id <= 49 ? 6 : 4;
    // A reference, so the increment below lasts until the next tick. Finish sets the counter back
    // to 0.
    int32_t& c = g_nSpriteEffectStep;
    if (EffectMustFinish() || c >= steps) return Finish();
    const Offset o = QuakeOffset(e.id, c);
    ShakenScene([&](int32_t i) { return e.target == -1 || i == e.target ? o : Offset{}; });
    PresentShaken();
    ++c;
    return 1;
}

// The shake's offset at step c: the amplitudes falling linearly, the corner by c mod 4.
Offset ShakeOffset(const EffectSlot& e, int32_t c) {
    const double ax = e.p1, ay = e.p2;
    // With p1 = 16, p2 = 8 and p3 = 8 steps, step 2 gives x = 12 and y = 6; its sign pair in the
    // wide table makes that (-12, 6). The caller has already refused a p3 of 0 or less, which
    // would divide by zero.
    const double x = ax - c * ax / e.p3, y = ay - c * ay / e.p3;
    static constexpr int kWide[4][2] = {{-1, -1}, {1, -1}, {-1, 1}, {1, 1}};
    static constexpr int kTall[4][2] = {{-1, -1}, {-1, 1}, {1, -1}, {1, 1}};
    // The larger amplitude gets the direction that flips on every step; the smaller one flips on
    // every second step.
    const int(&sign)[2] = (e.p2 <= e.p1 ? kWide : kTall)[c % 4];
    return {sign[0] * x, sign[1] * y};
}

// Id 63 on every sprite: the normal layer drawn whole and stretched from a crop, so the whole
// picture shakes inside the screen.
void ShakeWholeLayer(Offset o) {
    VS_Clear(g_pvsScene, 0);
    VS_Clear(g_pvsNext, 0);
    size_t i = 0;
    for (; i < g_apSprite.size(); ++i) {
        GrpImage* s = g_apSprite[i].get();
        // The loop stops at the first empty slot or the first sprite of another layer. i is kept,
        // because the slots from there on are drawn after the stretch.
        if (s == nullptr || s->layer != SPRITE_LAYER_NORMAL) break;
        if (Shown(s)) DrawAt(*s, s->x, s->y, g_pvsNext, 255, 0);
    }
    const int dx = static_cast<int>(o.x), dy = static_cast<int>(o.y);
    // The crop loses twice the offset in each direction, so its stretched copy still fills the
    // screen. For dx = 10 it starts at x = 20 and reaches the right edge; for dx = -10 it starts
    // at 0 and ends 20 short of it.
    const int w = kW - 2 * std::abs(dx), h = kH - 2 * std::abs(dy);
    // An offset of half the screen or more leaves no crop, and the stretch is left out.
    if (w > 0 && h > 0) {
        CBuffer scene, next;
        engineblit::AimScreenView(scene, g_pvsScene->pixels);
        engineblit::AimScreenView(next, g_pvsNext->pixels);
        CBuffer::StretchBlt(scene, 0, 0, kW, kH, next, dx >= 0 ? 2 * std::abs(dx) : 0, dy >= 0 ? 2 * std::abs(dy) : 0,
                            w, h, 0);
    }
    DrawParticlesAndOverlay(g_pvsScene, 1);
    for (; i < g_apSprite.size(); ++i) {
        GrpImage* s = g_apSprite[i].get();
        if (!Shown(s)) continue;
        // Normal sprites behind the break were not part of the stretched picture, so they get the
        // offset one by one.
        if (s->layer == SPRITE_LAYER_NORMAL) DrawAt(*s, Moved(s->x, o.x), Moved(s->y, o.y), g_pvsScene, 255, 0);
        else DrawAt(*s, s->x, s->y, g_pvsScene, 255, 0);
    }
}

int StepShake(const EffectSlot& e) {
    int32_t& c = g_nSpriteEffectStep;
    // The shake ends on whichever comes first: all p3 steps done, or more than p4 ms gone since
    // p5.
    if (EffectMustFinish() || e.p3 <= 0 || c >= e.p3 || Elapsed(e.p5) > e.p4) return Finish();
    const Offset o = ShakeOffset(e, c);
    if (e.id == 63 && e.target == -1) {
        ShakeWholeLayer(o);
    } else if (e.id == 53 && e.target == -1) {
        // The named sprites take the four mirror images of the offset in turn.
        int k = 0;
        ShakenScene([&](int32_t) {
            static constexpr int kTurn[4][2] = {{1, 1}, {1, -1}, {-1, 1}, {-1, -1}};
            // For an offset of (-12, 6) the first four drawn sprites get (-12, 6), (-12, -6), (12,
            // 6) and (12, -6), and the fifth starts over.
            const int(&t)[2] = kTurn[k++ % 4];
            return Offset{t[0] * o.x, t[1] * o.y};
        });
    } else {
        ShakenScene([&](int32_t i) { return e.target == -1 || i == e.target ? o : Offset{}; });
    }
    PresentShaken();
    ++c;
    return 1;
}

// ---- slide and zoom (54-61), the diagonal wipe (62) -----------------------------------------

struct Box {
    int x, y, w, h;
};

int FinishSlide() {
    // The queued moves must be read before Finish: its scene needs the new places, and its pop
    // shifts the slots that hold them.
    ApplyQueuedMoves();
    return Finish();
}

// The whole next scene pushed off one edge while it stretches (n = -1).
void SlideScene(int32_t id, int k, CBuffer& screen, CBuffer& next) {
    // At k = 4 these are A = 180, H = 90, W = 320 and W2 = 160. H and W2 are half of A and W,
    // which centres the crop of the first four rows.
    const int A = static_cast<int>(45.0 * k), H = static_cast<int>(45.0 * k / 2), W = 80 * k, W2 = 40 * k;
    struct Row {
        std::optional<Box> band;
        Box source, destination;
    };
    const Box whole{0, 0, kW, kH};
    const Row rows[] = {
        {Box{0, 0, kW, A}, {W2, 0, kW - W, kH}, {0, A, kW, kH - A}},         // 54
        {Box{0, kH - A, kW, A}, {W2, 0, kW - W, kH}, {0, 0, kW, kH - A}},    // 55
        {Box{kW - W, 0, W, kH}, {0, H, kW, kH - A}, {0, 0, kW - W, kH}},     // 56
        {Box{0, 0, W, kH}, {0, H, kW, kH - A}, {W, 0, kW - W, kH}},          // 57
        {std::nullopt, {0, H, kW, kH - H}, whole},                           // 58
        {std::nullopt, {0, 0, kW, kH - H}, whole},                           // 59
        {std::nullopt, {0, 0, kW - W, kH}, whole},                           // 60
        {std::nullopt, {W2, 0, kW - W2, kH}, whole},                         // 61
    };
    // The rows stand in id order from 54 to 61, so a new row may only go where its id falls.
    const Row& r = rows[id - 54];
    // At k = 0 the band has no width or no height and is skipped.
    if (r.band && r.band->w > 0 && r.band->h > 0)
        CBuffer::FillRect(r.band->w, screen, 0x000000, r.band->x, r.band->y, r.band->h);
    CBuffer::StretchBlt(screen, r.destination.x, r.destination.y, r.destination.w, r.destination.h, next, r.source.x,
                        r.source.y, r.source.w, r.source.h, 0);
}

// The current cell of a 24- or 32-bit sprite as a view; false for other formats (they have no
// stretched or turned drawing) or a cell the pixels do not hold.
bool CellView(const GrpImage& s, CBuffer& view) {
    if (s.format != ABM_RGB24 && s.format != ABM_RGBA32) return false;
    const int cells = s.cellRowsMinus1 + 1;
    if (cells < 1 || s.currentCell < 0 || s.currentCell >= cells || s.width <= 0 || s.height <= 0) return false;
    const int cellH = s.height / cells;
    const size_t rowBytes = static_cast<size_t>(s.width) * 4;
    const size_t top = static_cast<size_t>(s.currentCell) * static_cast<size_t>(cellH);
    if (cellH <= 0 || (top + static_cast<size_t>(cellH)) * rowBytes > s.pixels.size()) return false;
    engineblit::AimView(view, s.width, cellH, s.pixels.data() + top * rowBytes);
    return true;
}

// The cell's view with the part of it that lies on the screen at the sprite's place; false as
// CellView, or when nothing of it shows.
bool SpriteCell(const GrpImage& s, CBuffer& view, Box& onScreen, int& srcX, int& srcY) {
    if (!CellView(s, view)) return false;
    const int cellH = view.Height();
    const int left = std::max<int>(s.x, 0), right = std::min<int>(s.x + s.width, kW);
    const int upper = std::max<int>(s.y, 0), lower = std::min<int>(s.y + cellH, kH);
    if (right <= left || lower <= upper) return false;
    onScreen = {left, upper, right - left, lower - upper};
    srcX = left - s.x;
    srcY = upper - s.y;
    return true;
}

// One sprite stretched out of its place (n >= 0); a format without the path draws at rest.
void SlideSprite(int32_t id, int k, GrpImage& s, CBuffer& screen) {
    CBuffer cell;
    Box r{};
    int sx = 0, sy = 0;
    if (!SpriteCell(s, cell, r, sx, sy)) {
        DrawAt(s, s.x, s.y, g_pvsScreen, 255);
        return;
    }
    // For a visible part of 200 x 100 at k = 4, a = 50, b = 25, A = 100 and V = 50. Id 54 then
    // draws it 50 further left, 25 lower, 300 wide and 75 high.
    const int a = (r.w / 2) * k / 8, b = (r.h / 2) * k / 8, A = r.w * k / 8, V = r.h * k / 8;
    const Box d[] = {
        {r.x - a, r.y + b, r.w + A, r.h - b}, {r.x - a, r.y, r.w + A, r.h - b}, {r.x, r.y - b, r.w - a, r.h + V},
        {r.x + a, r.y - b, r.w - a, r.h + V}, {r.x, r.y - b, r.w, r.h + b},     {r.x, r.y, r.w, r.h + b},
        {r.x, r.y, r.w + a, r.h},             {r.x - a, r.y, r.w + a, r.h},
    };
    const Box& to = d[id - 54];
    // The stretch cuts what leaves the screen and keeps the mapping of the whole rectangle.
    if (to.w > 0 && to.h > 0)
        CBuffer::StretchBlt(screen, to.x, to.y, to.w, to.h, cell, sx, sy, r.w, r.h, s.format == ABM_RGBA32 ? 1 : 0);
}

int StepSlideZoom(const EffectSlot& e, CBuffer& screen, CBuffer& next) {
    int32_t& c = g_nSpriteEffectStep;
    if (EffectMustFinish() || c >= kSlideSteps) return FinishSlide();
    // k climbs from 0 to 8 over the first half and falls back to 1 by step 15, so the stretch
    // swells and returns.
    const int k = c < 8 ? c : kSlideSteps - c;
    int result = 1;
    if (e.target == -1) {
        SlideScene(e.id, k, screen, next);
    } else {
        result = MovingFrame([&](int32_t i, GrpImage& s) {
            if (i == e.target) SlideSprite(e.id, k, s, screen);
            else DrawAt(s, s.x, s.y, g_pvsScreen, 255);
        });
    }
    ++c;
    return result;
}

// The next scene slides in from the lower left along the diagonal x = 1200 - y.
void WipeFrame(int32_t c, CBuffer& screen, const CBuffer& next) {
    // The rows are copied as raw 4-byte pixels, so both views must be 32-bit. Otherwise the frame
    // is left undrawn while the step count still goes on.
    if (!screen.Is32() || !next.Is32()) return;
    if (c == 0) {
        CBuffer::CopyRect32(next, screen, 0, 0, kW, kH, 0, 0);
        return;
    }
    // The shift grows by 45 pixels a step up to 315 at step 7 and keeps that value until the
    // effect ends.
    const int shift = 45 * std::min(c, 7);
    for (int y = 0; y < kH; ++y) {
        uint8_t* d = screen.Row(y);
        // The clamp keeps the split inside the row: where the diagonal lies beyond the right edge,
        // the whole row belongs to the moving part. From the split rightwards the next scene is
        // copied unmoved.
        const int edge = std::clamp(1200 - y, 0, kW);
        std::memcpy(d + 4 * edge, next.Row(y) + 4 * edge, 4 * static_cast<size_t>(kW - edge));
        if (y >= shift) std::memcpy(d, next.Row(y - shift) + 4 * shift, 4 * static_cast<size_t>(edge));
        else std::memset(d, 0, 4 * static_cast<size_t>(edge));
    }
}

int StepWipe(CBuffer& screen, CBuffer& next) {
    int32_t& c = g_nSpriteEffectStep;
    // The wipe covers the whole picture, so no target sprite is looked up; queued moves are
    // applied at its end as in the slides.
    if (EffectMustFinish() || c >= kSlideSteps) return FinishSlide();
    WipeFrame(c, screen, next);
    ++c;
    return 1;
}

// ---- rotation (64) --------------------------------------------------------------------------

int StepRotation(const EffectSlot& e, CBuffer& screen) {
    const int32_t duration = e.p3 > 0 ? e.p3 : 1000;
    const int64_t t = Elapsed(e.p4);
    if (EffectMustFinish() || t >= duration) {
        HideSprites(e.target);
        return Finish();
    }
    const int q = std::clamp(Part(255, t, duration), 1, 255);
    const double angle = (e.p5 == 1 ? 1.0 : -1.0) * q * 180.0 / 255.0;
    return MovingFrame([&](int32_t i, GrpImage& s) {
        CBuffer cell;
        // A format without the turned drawing stays at rest, as the other sprites do. The turned
        // picture lies at the turning place, wherever the sprite rests.
        if (i != e.target || !CellView(s, cell)) {
            DrawAt(s, s.x, s.y, g_pvsScreen, 255);
            return;
        }
        CBuffer::RotateBlt(screen, e.p1, e.p2, cell, cell.Width(), cell.Height(), cell.Width() / 2,
                           cell.Height() / 2, angle, s.format == ABM_RGBA32 ? 1 : 0);
    });
}

// ---- group moves (65-67) --------------------------------------------------------------------

int StepGroup(const EffectSlot& e) {
    // A group keeps its duration in target and its start time in p1; the sprites to move are found
    // through slots 1 to 7.
    const int32_t duration = e.target;
    const int64_t t = Elapsed(e.p1);
    if (EffectMustFinish() || duration <= 0 || t >= duration) {
        // The end points are stored first because EffectEndGroup wipes the slots they come from.
        ApplyQueuedMoves();
        ShowFinalScene();
        EffectEndGroup();
        return 1;
    }
    const int32_t q = Part(255, t, duration);
    // The group's id decides the fade for all its sprites: 65 opaque, 66 fading in, 67 fading out.
    // The id of a queued move matters only at the end, where 70 hides its sprite.
    const int alpha = e.id == EFF_GROUP_FIRST ? 255 : e.id == EFF_GROUP_FIRST + 1 ? q : 255 - q;
    return MovingFrame([&](int32_t i, GrpImage& s) {
        const EffectSlot* m = QueuedMove(i);
        if (!m) {
            DrawAt(s, s.x, s.y, g_pvsScreen, 255);
            return;
        }
        // A move from x = 100 to 300 over 400 ms stands at 150 after 100 ms.
        DrawAt(s, m->p1 + Part(m->p3 - m->p1, t, duration), m->p2 + Part(m->p4 - m->p2, t, duration), g_pvsScreen,
               alpha);
    });
}

int StepSpriteEffect(const EffectSlot& e, CBuffer& screen, CBuffer& next) {
    const int32_t id = e.id;
    // The effects that may run on the whole scene are sent off before the sprite lookup, since
    // their target of -1 would count as a missing sprite there.
    if (InRange(id, 48, 51)) return StepQuake(e);
    if (id == 52 || id == 53 || id == 63) return StepShake(e);
    if (InRange(id, 54, 61)) return StepSlideZoom(e, screen, next);
    if (id == 62) return StepWipe(screen, next);
    // The rest move one sprite; one that is gone ends the effect.
    GrpImage* target = Sprite(e.target);
    if (target == nullptr) return Finish();
    if (InRange(id, 39, 42)) return StepSlide(e, *target);
    if (InRange(id, 43, 45)) return StepMove(e, *target);
    if (id == 46 || id == 47) return StepGhosts(e);
    // The caller passes ids 39 to 64 only, so 64 is the one left here.
    return StepRotation(e, screen);
}

// Page ends, colour fades and the typewriter draw no sprites of their own, so the idle animation
// goes on beneath them.
bool IdleId(int32_t id) {
    return id == EFF_NONE || id == EFF_PAGE_END || id == EFF_PAGE_END_REDRAW ||
           InRange(id, EFF_FADE_TO_BLACK, EFF_TYPEWRITER);
}

}  // namespace

int EffectStepSprites(CBuffer& screen, CBuffer& next) {
    if (!g_pvsScreen || !g_pvsPrev || !g_pvsScene || !g_pvsNext) return 0;
    // A copy is needed: ending an effect pops slot 0 while the stepper still holds its parameters.
    const EffectSlot e = g_aEffectSlot[0];
    if (IdleId(e.id)) return IdleComposition();
    // An effect is about to draw over the screen, so the remembered idle picture no longer tells
    // what is shown there.
    ForgetIdlePicture();
    if (InRange(e.id, EFF_SPRITE_FIRST, EFF_SPRITE_LAST)) return StepSpriteEffect(e, screen, next);
    if (InRange(e.id, EFF_GROUP_FIRST, EFF_GROUP_LAST)) return StepGroup(e);
    return 0;
}
