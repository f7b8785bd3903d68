/*
 * Sets a screen's font and blends single characters onto its pixels. VS_CreateFont hands the font
 * to CAntiFont, from which VS_DrawGlyph fetches masks; the last mask is remembered together with
 * the cache generation, so VS_LastGlyph can tell when it is stale.
 */
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <limits>

#include "graphics/CAntiFont.h"
#include "graphics/GlyphBlend.h"
#include "graphics/MmxFlag.h"
#include "graphics/VirtualScreen.h"
#include "platform/Services.h"

void VS_CreateFont(VirtualScreen* screen, std::string_view face, int height) {
    if (!screen) return;
    platform::LOGFONT lf;
    lf.lfHeight = height;
    lf.lfWeight = platform::FW_NORMAL;
    lf.lfCharSet = platform::SHIFTJIS_CHARSET;
    // A longer face name is cut to fit, one byte short of the field.
    std::memcpy(lf.lfFaceName, face.data(), std::min(face.size(), sizeof lf.lfFaceName - 1));
    screen->logFont = lf;
    screen->font.reset();
    if (auto* engine = platform::GetServices().fonts) screen->font = engine->CreateFont(lf);
    screen->textMetrics = screen->font ? screen->font->Metrics() : platform::FontMetrics{};
    CAntiFont::SetFont(screen->logFont, screen->font.get());
    screen->transform = VirtualScreen::Mat2{};
    screen->glyphBufferSize = 0;
    platform::MonoGlyph box;
    if (screen->font && screen->font->RenderMono(0x81A1, box)) {  // "□"
        // A script may ask for a font of any height: the size is worked out in 64 bits.
        const int64_t size = 10 * ((static_cast<int64_t>(box.width) + 3) & ~int64_t{3}) * box.rows;
        screen->glyphBufferSize = static_cast<int>(std::min<int64_t>(size, std::numeric_limits<int>::max()));
    }
}

// Draws one character per call. Two or more bytes always form a two-byte code, first byte high, so
// a single-byte character must be passed alone.
void VS_DrawGlyph(VirtualScreen* screen, std::string_view chars, int x, int y) {
    if (!screen || !screen->pixels || screen->header.biBitCount != 32 || chars.empty()) return;
    const auto* b = reinterpret_cast<const unsigned char*>(chars.data());
    // A character cut short at the end of its text is one byte.
    const uint32_t code = chars.size() >= 2 ? (static_cast<uint32_t>(b[0]) << 8 | b[1]) : b[0];
    const uint8_t* mask = nullptr;
    CAntiFont::GetGlyph(code, chars.substr(0, std::min<size_t>(chars.size(), 2)), &mask);
    // Recorded before the edge test, so a glyph that is not drawn still counts as the last one.
    screen->lastGlyph = mask;
    screen->lastGlyphGeneration = CAntiFont::CacheGeneration();
    if (!mask) return;
    const int w = CAntiFont::MaskWidth(), rows = CAntiFont::PixelSize();
    if (x + w >= kScreenW || y + rows >= kScreenH) return;  // no partial glyphs at the right or bottom
    std::span<uint8_t> pixels(screen->pixels, static_cast<size_t>(kScreenStride) * kScreenH);
    BlendGlyphMask(pixels, x, y, mask, w, rows, screen->textColour[0], screen->textColour[1], screen->textColour[2],
                   ProcessUsesMmx());
}

const uint8_t* VS_LastGlyph(const VirtualScreen* screen) {
    // A changed generation means the stored mask pointer may no longer be used.
    if (!screen || screen->lastGlyphGeneration != CAntiFont::CacheGeneration()) return nullptr;
    return screen->lastGlyph;
}
