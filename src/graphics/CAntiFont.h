#pragma once
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

#include "platform/FontEngine.h"

// The anti-aliased glyph renderer. Each character is drawn without anti-aliasing at four
// times the wanted size into a 256x256 work surface, with a half-bright copy one pixel up and
// one pixel left under it, and every 4x4 block is averaged into one byte of an 8-bit mask.
// Masks are cached by code, size and face until the cache passes 1 MB. "@" pairs draw the
// picture glyphs "FONT00" and "FONT01" instead of text.
//
// All state is static (one renderer per process), main thread only. Fonts come from the
// platform font engine service.
class CAntiFont {
public:
    static constexpr int kWorkSize = 256;                   // work surface, pixels a side
    static constexpr size_t kCacheLimit = 0x100000;         // flush when the masks pass this
    static constexpr int kMaxCellWidth = 64;                // 4 x 64 columns fill the work surface

    // Clears every static member (start-up, tests).
    static void StaticInit();
    // Creates the work surface and the empty cache; does nothing when already created. Returns 1.
    static int Create();
    // Selects the font later glyphs are drawn in. A height whose four-fold exceeds the work
    // surface is reported and lf.lfHeight becomes 64. measuring is the font at normal size whose
    // widths decide the cell width; when null, one is made from lf.
    static void SetFont(platform::LOGFONT& lf, platform::IFont* measuring = nullptr);
    // The mask of one character (chars holds its one or two bytes): from the cache, or rendered
    // and added. Returns the mask's byte size and sets *mask (null when there is no font).
    static int GetGlyph(uint32_t code, std::string_view chars, const uint8_t** mask);
    // Renders chars into a mask of MaskBytes() bytes.
    static void RenderGlyph(std::string_view chars, uint8_t* mask);
    // Draw one character into the work surface.
    static void DrawTextGlyph(std::string_view chars, int count);
    static void DrawBitmapGlyph(std::string_view chars);
    // Draws a Shift-JIS string into 1280x720 32-bit pixels from (x, y), the top-left of the
    // first cell, in a COLORREF (0x00BBGGRR).
    static void DrawString(std::span<uint8_t> pixels, int x, int y, uint32_t colour, std::string_view text);
    // Frees every cached mask.
    static void ClearCache();
    // Frees the work surface, the fonts and the cache.
    static void StaticExit();

    // The current LOGFONT, its height at -(4 x pixel size).
    static const platform::LOGFONT& LogFont();
    static int PixelSize();
    static int CellWidth();
    static int MaskWidth();   // (cell width + 7) rounded down to a multiple of 8
    static int MaskBytes();   // ((pixel size + 7) rounded down to a multiple of 8) x mask width
    static bool IsCreated();
    // Counts cache flushes, so a holder of a mask pointer can tell that it went away.
    static uint32_t CacheGeneration();
    static size_t CachedBytes();
    static size_t CachedGlyphs();
    // The work surface (24-bit, top row first, 768 bytes a row), for tests.
    static std::span<const uint8_t> WorkSurface();

    // Character length in text: lead bytes (0x81-0x9F, 0xE0-0xFE) and "@" take two bytes,
    // except as the last byte of the text.
    static int CharLength(std::string_view text);
};
