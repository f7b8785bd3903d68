#pragma once
#include <cstdint>
#include <string_view>

struct GrpImage;

// Named x positions of "chon".
inline constexpr int32_t kSpriteLeft = 0xFFF0;    // x 320
inline constexpr int32_t kSpriteCenter = 0xFFF1;  // x 640
inline constexpr int32_t kSpriteRight = 0xFFF2;   // x 959
inline constexpr int32_t kSpriteKeepX = 0xFFF3;   // NON: the current x

// The colour-filter number applied to sprites as they load; 0 = none.
extern int32_t& g_nColorFilterMode;



// Shows an image in slot n (a valid slot): a slot of layer 3 is hidden instead; x LEFT, CENTER
// and RIGHT are 320, 640 and 959 with the anchor applied, NON keeps the slot's x, any other x
// is taken with the anchor applied; y, the current cell and the cell rows take the arguments.
void ShowSprite(int n, std::string_view image, int32_t x, int32_t y, int32_t cell, int32_t rows);
// Hides slot n, or with -1 every sprite from slot 1 whose layer is 0.
void HideSprites(int n);

// Recolours a shown layer-0 sprite by its format: strips (1, 3) over their whole block, part
// images (2) through their own passes, 24- and 32-bit pixels in place; 8-bit images stay.
void ApplySpriteColorFilter(GrpImage& sprite, int filter);
// The same over every slot, background included.
void ApplyColorFilterToAllSprites(int filter);

// The particle layer's state word when it is not 0, else the filter overlay's.
int IsOverlayLayerActive();
// No slots: 0. n >= 0: 1 when slot n is named and animates (format 1, 2 or 3). -1: any named
// slot animates; -2, -3, -4: any named slot has format 2, 1 or 3.
int IsSpriteAnimated(int n);

