#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// A font description with the fields and meanings of the Windows LOGFONT. The face name is
// Shift-JIS ("ＭＳ ゴシック" stays as it is; the font engine maps it to an installed face).
// lfHeight < 0 is the character (em) height in pixels, > 0 the cell height, 0 a default.
struct LOGFONT {
    int32_t lfHeight = 0;
    int32_t lfWidth = 0;
    int32_t lfEscapement = 0;
    int32_t lfOrientation = 0;
    int32_t lfWeight = 0;
    uint8_t lfItalic = 0;
    uint8_t lfUnderline = 0;
    uint8_t lfStrikeOut = 0;
    uint8_t lfCharSet = 0;
    uint8_t lfOutPrecision = 0;
    uint8_t lfClipPrecision = 0;
    uint8_t lfQuality = 0;
    uint8_t lfPitchAndFamily = 0;
    char lfFaceName[32] = {};
};

enum : uint8_t { SHIFTJIS_CHARSET = 128 };
enum : int32_t { FW_NORMAL = 400 };

// Text metrics of a font at its size, in pixels (tmAscent, tmDescent, tmHeight).
struct FontMetrics {
    int ascent = 0;
    int descent = 0;
    int height = 0;
};

// The ABC widths of one character: a from the pen to the ink, b the ink's width, c from the
// ink to the next pen position (a + b + c is the advance).
struct CharABC {
    int abcA = 0;
    int abcB = 0;
    int abcC = 0;
};

// One character rendered without anti-aliasing, rows top first. RenderMono fills bits (one
// byte per pixel, 0 or 1); RenderMonoPacked fills packed (pitch bytes a row, the leftmost pixel
// in the high bit, the bits past width 0) and may leave bits empty.
// left is the distance from the pen to the first column, top from the baseline up to the
// first row (so the first row lies at baseline - top).
struct MonoGlyph {
    int width = 0;
    int rows = 0;
    int left = 0;
    int top = 0;
    int advance = 0;
    std::vector<uint8_t> bits;
    int pitch = 0;
    std::vector<uint8_t> packed;
};

// Packs the byte form of a glyph into its packed form.
inline void PackMonoBits(MonoGlyph& g) {
    g.pitch = (g.width + 7) / 8;
    g.packed.assign(static_cast<size_t>(g.pitch) * static_cast<size_t>(g.rows > 0 ? g.rows : 0), 0);
    for (int y = 0; y < g.rows; ++y)
        for (int x = 0; x < g.width; ++x)
            if (g.bits[static_cast<size_t>(y) * static_cast<size_t>(g.width) + static_cast<size_t>(x)])
                g.packed[static_cast<size_t>(y) * static_cast<size_t>(g.pitch) + static_cast<size_t>(x >> 3)] |=
                    static_cast<uint8_t>(0x80 >> (x & 7));
}

// One font at one size. Characters are Shift-JIS codes: a single byte, or lead << 8 | trail.
class IFont {
public:
    virtual ~IFont() = default;
    virtual FontMetrics Metrics() const = 0;
    // False when the font has no such character (the widths are then 0).
    virtual bool GetCharABCWidths(uint32_t sjisCode, CharABC& out) = 0;
    // False when the character cannot be drawn; out is then an empty glyph.
    // out's buffer is reused from call to call.
    virtual bool RenderMono(uint32_t sjisCode, MonoGlyph& out) = 0;
    // The same glyph in packed form (see MonoGlyph); engines that rasterise to packed rows
    // override it to skip the byte form.
    virtual bool RenderMonoPacked(uint32_t sjisCode, MonoGlyph& out) {
        const bool ok = RenderMono(sjisCode, out);
        PackMonoBits(out);
        return ok;
    }
};

// One installed font family as a font list offers it: its name in Shift-JIS (the name the
// family gives for Japanese when it has one), and what the list's rules ask of a face.
struct FontFaceInfo {
    std::string nameSjis;
    bool outline = false;     // a scalable outline face (TrueType or OpenType)
    bool japanese = false;    // covers Japanese text (the Shift-JIS character set)
    bool fixedPitch = false;  // one cell width for every character (full-width ones twice)
};

// Makes fonts from descriptions. Unknown or missing faces fall back to an installed Japanese
// face; the result is null only when no usable font exists at all.
class IFontEngine {
public:
    virtual ~IFontEngine() = default;
    virtual std::unique_ptr<IFont> CreateFont(const LOGFONT& lf) = 0;
    // The installed families, each once, in a stable order: Japanese-named ones first, then the
    // rest, each group by name. Names that Shift-JIS cannot spell are left out.
    virtual std::vector<FontFaceInfo> ListFaces() { return {}; }
};

}  // namespace platform
