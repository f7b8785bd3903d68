#pragma once
#include <cstdint>
#include <memory>
#include <mutex>
#include <span>
#include <string_view>
#include <vector>

#include "graphics/BitmapInfoHeader.h"
#include "graphics/CBuffer.h"
#include "graphics/VsPresentTarget.h"
#include "platform/FontEngine.h"
#include "platform/ZeroedAllocator.h"

// A 1280x720 picture in memory with the text-font state of the screen beside it.
struct VirtualScreen {
    static constexpr int kWidth = 1280;
    static constexpr int kHeight = 720;

    BitmapInfoHeader header;  // biWidth 1280, biHeight -720, biBitCount g_nVsBitDepth
    // Zeroed as allocated: the system's zero pages until first drawn on, so a screen costs
    // nothing before it is used.
    std::vector<uint8_t, platform::ZeroedAllocator<uint8_t>> bits;
    std::unique_ptr<platform::IFont> font;  // made by VS_CreateFont
    platform::LOGFONT logFont;              // also handed to CAntiFont
    platform::FontMetrics textMetrics;
    int glyphBufferSize = 0;                // 10 x the 4-level glyph buffer size of 0x81A1
    const uint8_t* lastGlyph = nullptr;     // read through VS_LastGlyph
    uint32_t lastGlyphGeneration = 0;
    struct Mat2 {
        double eM11 = 1.0, eM12 = 0.0, eM21 = 0.0, eM22 = 1.0;
    } transform;
    uint8_t textColour[3] = {0, 0, 0};  // R, G, B of VS_DrawGlyph
    RgbQuad palette[256] = {};          // used by VS_DrawIndexed8 when no palette is given
    uint8_t* pixels = nullptr;          // row y at pixels + y x 5120 (32 bits)

    int Stride() const { return kWidth * header.biBitCount / 8; }
};

// ---- The state of this layer, in one record; the globals of these names are references into
// g_VsState. The record moves but does not copy: the screen pointers point at the screens it
// owns, which stay where they are on the heap when it moves.
struct VsState {
    std::vector<std::unique_ptr<VirtualScreen>> m_apOwnedScreens;  // every screen of VS_Create
    IVsPresentTarget* m_pVsDC = nullptr;  // the library's target: the main window's picture
    int m_nVsBitDepth = 32;               // bit depth of new screens (32)
    VirtualScreen* m_pCurrentVS = nullptr;  // what VS_Present shows
    VirtualScreen* m_pvsScreen = nullptr;   // the presented screen: scene, windows and text
    VirtualScreen* m_pvsPrev = nullptr;     // the previous picture during a transition
    VirtualScreen* m_pvsScene = nullptr;    // the scene layer without windows
    VirtualScreen* m_pvsNext = nullptr;     // the next scene, target of transitions
    uint8_t* m_pScreenPixels = nullptr;     // the four screens' pixels, for raw 1280x720 code
    uint8_t* m_pPrevPixels = nullptr;
    uint8_t* m_pScenePixels = nullptr;
    uint8_t* m_pNextPixels = nullptr;
    CBuffer m_cbScreenView;  // view over screen A of VS_InitViews
    CBuffer m_cbBackView;    // view over screen B: the target of the screen-wave passes
    // The wave state word (0 idle, 1 start requested, 2 running, 3 stop requested); the central
    // object's m_nScreenPassState.
    int m_nScreenPassState = 0;
};
extern VsState g_VsState;

extern IVsPresentTarget*& g_pVsDC;
extern int& g_nVsBitDepth;
extern VirtualScreen*& g_pCurrentVS;
extern VirtualScreen*& g_pvsScreen;
extern VirtualScreen*& g_pvsPrev;
extern VirtualScreen*& g_pvsScene;
extern VirtualScreen*& g_pvsNext;
extern uint8_t*& g_pScreenPixels;
extern uint8_t*& g_pPrevPixels;
extern uint8_t*& g_pScenePixels;
extern uint8_t*& g_pNextPixels;
extern CBuffer& g_cbScreenView;
extern CBuffer& g_cbBackView;

// A fresh record: every screen made by VS_Create freed, the globals cleared, the wave passes
// back to none (tests, shutdown).
void VS_ResetGlobals();
// Held by VS_Present around its copy and by the message screen's own present.
std::recursive_mutex& VS_PresentLock();

// Creates the glyph renderer's surface, aims g_cbScreenView at a and g_cbBackView at b.
void VS_InitViews(VirtualScreen* a, VirtualScreen* b);
// A new zero-filled screen, owned by this layer until VS_ResetGlobals; null (after the message
// "VirtualScreen生成エラー") when it cannot be made.
VirtualScreen* VS_Create();
// Copies the inclusive rectangle (right and bottom included) of src to (dstX, dstY) of dst.
void VS_Copy(int left, int top, int right, int bottom, int dstX, int dstY, const VirtualScreen* src,
             VirtualScreen* dst);
// Copies the inclusive rectangle of g_pCurrentVS to (dstX, dstY) of target (null: g_pVsDC)
// under the present lock.
void VS_Present(IVsPresentTarget* target, int left, int top, int right, int bottom, int dstX, int dstY);
// Fills the whole screen with a COLORREF, alpha 0.
void VS_Clear(VirtualScreen* screen, COLORREF colour);
// Draws an unpadded w x h 8-bit image at (x, y): index 0 is transparent, others write
// palette[index] (null: the screen's own) with alpha 0.
void VS_DrawIndexed8(VirtualScreen* screen, const RgbQuad* palette, std::span<const uint8_t> pixels, int x, int y,
                     int w, int h);
// Draws an unpadded w x h 32-bit image at (x, y): mode 0 copies at alpha 255 and fades at any
// other alpha; any other mode adds with saturation.
void VS_DrawImage(VirtualScreen* screen, std::span<const uint8_t> pixels, int w, int h, int x, int y, int mode,
                  int alpha);
// Makes the screen's text font (Shift-JIS face, LOGFONT height) and selects it in CAntiFont.
void VS_CreateFont(VirtualScreen* screen, std::string_view face, int height);
// Blends the glyph of a two-byte character at (x, y) in the screen's text colour. A glyph that
// would reach x 1280 or y 720 is not drawn.
void VS_DrawGlyph(VirtualScreen* screen, std::string_view chars, int x, int y);
// The mask VS_DrawGlyph drew last, or null when there is none or the cache has dropped it.
const uint8_t* VS_LastGlyph(const VirtualScreen* screen);

// ---- Screen waves. The passes come from the transitions module; until one is installed a
// pass draws nothing and comes to rest as soon as it is stopped.
using VsWavePass = int (*)(CBuffer& source, int phase, int step);
struct VsWavePasses {
    VsWavePass waveRows = nullptr;
    VsWavePass waveBands = nullptr;
    VsWavePass shakeScreen = nullptr;
};
void VS_SetWavePasses(const VsWavePasses& passes);
// The wave state word of g_VsState.
int& VS_ScreenPassState();
int VS_WaveEffect0(VirtualScreen* screen, int step);
int VS_WaveEffect1(VirtualScreen* screen, int step);
int VS_WaveEffect2(VirtualScreen* screen, int step);
