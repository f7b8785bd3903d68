#pragma once
#include <cstdint>
#include <span>

struct GrpImage;

// The blend mode byte of a GrpImage; any other value draws as BLEND_ALPHA.
enum GrpBlendMode : int {
    BLEND_ALPHA = 0,  // alpha blend at the caller's level
    BLEND_ADD = 1,
    BLEND_BLACK = 2,  // black silhouette
    BLEND_WHITE = 3,  // white silhouette
    BLEND_SUB = 4,
    BLEND_HALF = 5,   // alpha blend at level 127
};

// The layer byte of a GrpImage: 0 normal sprites, 1 and 2 system sprites drawn over the scene
// (2 at the window opacity); the bit 0x80 keeps a system sprite out of the composition.
enum SpriteLayer : int {
    SPRITE_LAYER_NORMAL = 0,
    SPRITE_LAYER_SYSTEM = 1,
    SPRITE_LAYER_WINDOW = 2,
};

// The two routines that put one cell of a GrpImage onto a 1280x720 32-bit screen. The cell is
// the rectangle (srcX, srcY, w, h) of the image's pixel block, drawn with its top-left at (x, y).
// Both clip on all four edges of the screen and never read past the image's buffers.

// Formats 8 and -8 (a format-32 image is handed to DrawAlphaSprite32). Format 8: index 0 is
// transparent, any other index writes its palette colour with alpha 0. Format -8: the alpha
// plane decides: 0 skips, 255 writes the palette colour, others mix T[a][p] + T[255 - a][d]
// through the multiply-divide rows; alpha 0. alpha is not used for 8-bit images.
void DrawPaletteSprite(std::span<uint8_t> screen, int alpha, const GrpImage& image, int srcX, int srcY, int w,
                       int h, int x, int y);

// 32-bit pixels by the image's blend mode: 0 (and unknown modes) at the caller's alpha, or for
// an image of layer 2 at the window opacity; 1 additive; 2 black and 3 white silhouette;
// 4 subtractive; 5 at level 127.
void DrawAlphaSprite32(const GrpImage& image, int x, int y, int srcX, int srcY, int w, int h,
                       std::span<uint8_t> screen, int alpha);

// The same over any 32-bit pixel block of width x height (a part picture's frame, for one).
void DrawAlphaBlock32(std::span<const uint8_t> pixels, int width, int height, int blendMode, int layer, int x,
                      int y, int srcX, int srcY, int w, int h, std::span<uint8_t> screen, int alpha);

// The level of a layer-2 image: the window opacity in percent as 0..255.
int WindowOpacityLevel();
