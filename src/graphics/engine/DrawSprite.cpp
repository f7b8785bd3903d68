// Sprite drawing: one cell of a picture onto a virtual screen by format, with the layer rules of
// the scene pipeline and the background clear.
#include "graphics/engine/DrawSprite.h"

#include <algorithm>
#include <span>

#include "graphics/AbmFormat.h"
#include "graphics/VirtualScreen.h"
#include "graphics/engine/AnimatedImages.h"
#include "graphics/engine/GraphicsSeams.h"
#include "graphics/engine/DrawSpriteCell.h"
#include "graphics/engine/EngineBlitViews.h"
#include "graphics/engine/GrpImage.h"
#include "graphics/engine/SpriteSlots.h"
#include "graphics/engine/weather/FilterOverlay.h"
#include "graphics/engine/weather/Particle.h"

using engineblit::kScreenHeight;
using engineblit::kScreenPixelBytes;
using engineblit::kScreenWidth;

namespace {

std::span<uint8_t> PixelsOf(VirtualScreen* screen) {
    if (screen == nullptr || screen->pixels == nullptr || screen->header.biBitCount != 32) return {};
    return {screen->pixels, kScreenPixelBytes};
}

bool IsBackground(const GrpImage& image) { return !g_apSprite.empty() && g_apSprite[0].get() == &image; }

// The highest slot that is shown and of layer 0 (slot 0 included), or null.
const GrpImage* LastNormalSprite() {
    for (size_t i = g_apSprite.size(); i-- > 0;) {
        const GrpImage* s = g_apSprite[i].get();
        if (s && !s->Name().empty() && s->layer == SPRITE_LAYER_NORMAL) return s;
    }
    return nullptr;
}

bool CoversScreen(const GrpImage& image, int x, int y, int cellH) {
    return x <= 0 && y <= 0 && x + image.width >= kScreenWidth && y + cellH >= kScreenHeight;
}

// Keeps the rows of a block drawn at y, h rows high, that lie in the band: y and h are cut and
// skip tells how many of the block's top rows were left out. False when no row is left. The
// blits clip each axis the same way, so a band gives the same pixels as the whole drawing.
bool CutToRows(int& y, int& h, int& skip, ScreenRows rows) {
    const long long top = std::max<long long>(y, rows.top);
    const long long bottom = std::min<long long>(static_cast<long long>(y) + h, rows.bottom);
    if (bottom <= top) return false;
    skip = static_cast<int>(top - y);
    y = static_cast<int>(top);
    h = static_cast<int>(bottom - top);
    return true;
}

void ClearRows(VirtualScreen* screen, ScreenRows rows) {
    std::span<uint8_t> pixels = PixelsOf(screen);
    if (pixels.empty()) return;
    CBuffer view;
    engineblit::AimScreenView(view, pixels.data());
    CBuffer::FillRect(kScreenWidth, view, 0, 0, rows.top, rows.bottom - rows.top);
}

}  // namespace

void ApplyScreenWave(int advance) {
    const int kind = SeamSpriteLayers().ScreenPassKind();
    switch (kind) {
        case 0: VS_WaveEffect0(g_pvsNext, advance); break;
        case 1: VS_WaveEffect1(g_pvsNext, advance); break;
        case 2: VS_WaveEffect2(g_pvsNext, advance); break;
        default: break;
    }
}

bool ParticlesOrOverlayOn() {
    const CParticle* particle = SeamParticle();
    const CFilterOverlay* overlay = SeamFrameOverlay();
    return (particle && particle->m_nState != 0) || (overlay && overlay->m_nState != 0);
}

void DrawParticlesAndOverlay(VirtualScreen* screen, int advance) {
    CParticle* particle = SeamParticle();
    CFilterOverlay* overlay = SeamFrameOverlay();
    const bool particleOn = particle && particle->m_nState != 0;
    const bool overlayOn = overlay && overlay->m_nState != 0;
    if (!particleOn && !overlayOn) return;
    std::span<uint8_t> pixels = PixelsOf(screen);
    if (pixels.empty()) return;
    CBuffer view;
    engineblit::AimScreenView(view, pixels.data());
    if (particleOn) particle->Frame(view, advance);
    if (overlayOn) overlay->Draw(view, advance);
}

bool DrawsByRows(const GrpImage& image) {
    return image.format != ABM_STRIP1 && image.format != ABM_PARTS && image.format != ABM_STRIP3;
}

void DrawSprite(GrpImage& image, int x, int y, VirtualScreen* target, int cell, int cellRowsMinus1, int alpha,
                int redirect, int advance) {
    DrawSpriteRows(image, x, y, target, cell, cellRowsMinus1, alpha, redirect, advance, ScreenRows{});
}

void DrawSpriteRows(GrpImage& image, int x, int y, VirtualScreen* target, int cell, int cellRowsMinus1, int alpha,
                    int redirect, int advance, ScreenRows rows) {
    alpha = std::clamp(alpha, 0, 255);
    VirtualScreen* effective =
        target == g_pvsScene && redirect == 1 && image.layer == SPRITE_LAYER_NORMAL ? g_pvsNext : target;
    if (image.layer == SPRITE_LAYER_WINDOW) alpha = WindowOpacityLevel();

    // Cells: a row count or cell from a script or a save that the picture does not hold draws
    // nothing (no division by zero, no read past the pixels).
    const int cells = cellRowsMinus1 + 1;
    const bool cellOk = cells >= 1 && cell >= 0 && cell < cells && image.width > 0 && image.height > 0;
    const int cellH = cellOk ? image.height / cells : 0;
    const size_t width = image.width > 0 ? static_cast<size_t>(image.width) : 0;
    const size_t cellTop = cellOk ? static_cast<size_t>(cell) * static_cast<size_t>(cellH) : 0;
    std::span<uint8_t> screen = PixelsOf(effective);
    // The cell's rows inside the band.
    int bandY = y, bandH = cellH, skip = 0;
    const bool inBand = cellH > 0 && CutToRows(bandY, bandH, skip, rows);
    const size_t bandTop = cellTop + static_cast<size_t>(skip);

    switch (image.format) {
        case ABM_PAL8_ALPHA:
            if (inBand)
                DrawPaletteSprite(screen, alpha, image, 0, static_cast<int>(bandTop), image.width, bandH, x, bandY);
            break;
        case ABM_PAL8:
            if (cellH > 0 && image.palette.size() >= kAbmPaletteSize) {
                const size_t from = width * cellTop, bytes = width * static_cast<size_t>(cellH);
                if (inBand && from + bytes <= image.pixels.size())
                    VS_DrawIndexed8(effective, reinterpret_cast<const RgbQuad*>(image.palette.data()),
                                    std::span<const uint8_t>(image.pixels).subspan(width * bandTop, width * bandH), x,
                                    bandY, image.width, bandH);
            }
            break;
        case ABM_RGB24: {
            if (cellH <= 0) break;
            int additive = 0;
            if (IsBackground(image)) {
                const bool covers = CoversScreen(image, x, y, cellH);
                if (!covers || image.blendMode == BLEND_ADD || alpha != 255) ClearRows(effective, rows);
                additive = covers && image.blendMode == BLEND_ADD ? 1 : 0;
            }
            const size_t from = width * cellTop * 4, bytes = width * static_cast<size_t>(cellH) * 4;
            if (inBand && from + bytes <= image.pixels.size())
                VS_DrawImage(effective,
                             std::span<const uint8_t>(image.pixels).subspan(width * bandTop * 4, width * bandH * 4),
                             image.width, bandH, x, bandY, additive, alpha);
            break;
        }
        case ABM_RGBA32:
            if (inBand)
                DrawAlphaSprite32(image, x, bandY, 0, static_cast<int>(bandTop), image.width, bandH, screen, alpha);
            break;
        case ABM_STRIP1:
            if (IsBackground(image) && (!CoversScreen(image, x, y, image.height) || image.blendMode == BLEND_ADD))
                VS_Clear(effective, 0);
            DrawStripFrame1(image, x, y, effective);
            break;
        case ABM_PARTS:
            DrawPartAnimation(effective, image, x, y, alpha);
            break;
        case ABM_STRIP3:
            DrawStripFrame3(image, x, y, effective, alpha);
            break;
        default: break;  // a format without a routine draws nothing
    }

    // After the last normal sprite the next scene becomes the scene layer.
    if (target == nullptr || target != g_pvsScene || &image != LastNormalSprite()) return;
    if (VS_ScreenPassState() != 0)
        ApplyScreenWave(advance);
    else
        VS_Copy(0, rows.top, kScreenWidth - 1, rows.bottom - 1, 0, rows.top, effective, g_pvsScene);
    if (rows.Last()) DrawParticlesAndOverlay(g_pvsScene, advance);
}
