#pragma once
#include <cstddef>
#include <span>
#include <string_view>

#include "graphics/BitmapInfoHeader.h"

class CBuffer;
class CFilterOverlay;
class CParticle;
struct GrpImage;
struct VirtualScreen;

// What sprite drawing, the scene composition and the graphic loader reach in the subsystems
// that own the work, one interface per provider. The defaults stand for an idle subsystem: no
// wave kind but 0, no weather layers, animated images at their first frame, white
// caption text without outline, no colour filter, no BMP output. The app installs the providers
// once with SetGraphicsSeams.

// The sprite commands: the layer words, the sprite colour filter and the BMP output of "bmp".
class ISpriteLayerSeams {
public:
    virtual ~ISpriteLayerSeams() = default;
    virtual int ScreenPassKind() { return 0; }  // 0, 1 or 2
    virtual int ColorFilterMode() { return 0; }  // the sprite colour-filter mode, 0 for none
    virtual void ApplySpriteColorFilter(GrpImage& /*image*/) {}  // recolours a freshly loaded picture
    // Stores a raw graphic file under the save folder.
    virtual void WriteBmpFile(std::string_view /*fileName*/, std::span<const std::byte> /*bytes*/) {}
};

// The screen wave.
class IScreenWaveSeams {
public:
    virtual ~IScreenWaveSeams() = default;
    virtual void ResetWaveOffsets() {}  // the wave's offsets back to 0
};

// The animated images: each returns false when it did not draw, and the image then shows its
// first frame.
class IAnimationSeams {
public:
    virtual ~IAnimationSeams() = default;
    virtual bool DrawStripFrame1(GrpImage& /*image*/, int /*x*/, int /*y*/, VirtualScreen* /*target*/) { return false; }
    virtual bool DrawStripFrame3(GrpImage& /*image*/, int /*x*/, int /*y*/, VirtualScreen* /*target*/, int /*alpha*/) {
        return false;
    }
    virtual bool DrawPartAnimation(VirtualScreen* /*target*/, GrpImage& /*image*/, int /*x*/, int /*y*/, int /*alpha*/) {
        return false;
    }
    // The colour-filter passes of a part image (strips are filtered by the sprite commands).
    virtual void FilterPartImage(GrpImage& /*image*/, int /*filter*/) {}
};

// The text colours of the script buttons' captions.
class IButtonSeams {
public:
    virtual ~IButtonSeams() = default;
    virtual COLORREF TextFill() { return 0xFFFFFF; }  // 0x00BBGGRR
    virtual COLORREF TextOutline() { return 0; }      // top byte the outline width in pixels
};

struct GraphicsSeams {
    ISpriteLayerSeams* spriteLayers = nullptr;
    // The central object's weather particles and filter overlay.
    CParticle* particle = nullptr;
    CFilterOverlay* overlay = nullptr;
    IScreenWaveSeams* screenWave = nullptr;
    IAnimationSeams* animations = nullptr;
    IButtonSeams* buttons = nullptr;
};

void SetGraphicsSeams(const GraphicsSeams& seams);
const GraphicsSeams& GetGraphicsSeams();
void ResetGraphicsSeams();
ISpriteLayerSeams& SeamSpriteLayers();
// The installed weather layers, or null (no such layer: nothing to draw, start or save).
CParticle* SeamParticle();
CFilterOverlay* SeamFrameOverlay();
IScreenWaveSeams& SeamScreenWave();
IAnimationSeams& SeamAnimations();
IButtonSeams& SeamButtons();
