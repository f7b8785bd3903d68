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
// wave kind but 0, no weather layers, a voice without lip-sync data, white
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

// The voice's lip-sync state, which the voice-synchronised parts of part pictures follow.
class ILipSyncSeams {
public:
    virtual ~ILipSyncSeams() = default;
    // True while the current voice is silent: inside one of its silence windows, or past the last.
    virtual bool VoiceSilent() { return false; }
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
    ILipSyncSeams* lipSync = nullptr;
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
ILipSyncSeams& SeamLipSync();
IButtonSeams& SeamButtons();
