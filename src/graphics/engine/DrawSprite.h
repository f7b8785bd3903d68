#pragma once

struct GrpImage;
struct VirtualScreen;

// A band of screen rows [top, bottom). A composition may draw its layers one band at a time, so
// that the screens it writes stay in the processor's cache between the layers.
struct ScreenRows {
    int top = 0, bottom = 720;
    bool Last() const { return bottom >= 720; }
};

// Draws one cell of the image with its top-left at (x, y) of the target screen, by the image's
// format: -8 and 32 through the engine's cell routines, 8 and 24 through the screen's own
// drawing, strips and part pictures through their animation. alpha is a level 0..255 (layer 2
// draws at the window opacity). redirect 1 sends a normal sprite (layer 0) aimed at g_pvsScene
// to g_pvsNext; advance 1 lets the screen wave, particles and overlay step on. A format-24 or
// format-1 background (sprite slot 0) clears the target to black first unless it covers the
// screen opaquely. After the last normal sprite of the slots, the next scene is copied (or waved)
// into g_pvsScene and the particles and overlay are drawn over it.
// A cell or row count that the picture does not hold draws nothing.
void DrawSprite(GrpImage& image, int x, int y, VirtualScreen* target, int cell, int cellRowsMinus1, int alpha,
                int redirect, int advance);
// The same, drawing only the rows of the band: the background's clear and the copy into
// g_pvsScene cover the band alone, and the particles and overlay follow in the last band. Only
// for pictures that DrawsByRows accepts and while no screen wave runs.
void DrawSpriteRows(GrpImage& image, int x, int y, VirtualScreen* target, int cell, int cellRowsMinus1, int alpha,
                    int redirect, int advance, ScreenRows rows);
// Whether each pixel the image draws depends on the pixel beneath it alone, so that it can be
// drawn a band of rows at a time (the cell formats; not the strips and part pictures, whose
// drawing steps their animation).
bool DrawsByRows(const GrpImage& image);

// Runs the wave pass of the current kind from g_pvsNext into g_pvsScene.
void ApplyScreenWave(int advance);

// Draws the particle layer, then the filter overlay, onto the screen (nothing while both are off).
void DrawParticlesAndOverlay(VirtualScreen* screen, int advance);
// Whether the particle layer or the filter overlay runs.
bool ParticlesOrOverlayOn();
