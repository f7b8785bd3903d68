/*
 * Keeps the installed provider pointers in one process-wide record. The interface getters fall
 * back to idle objects when a pointer is null, so their callers need no check, whereas the
 * particle and overlay getters can return null.
 */
#include "graphics/engine/GraphicsSeams.h"

namespace {
ISpriteLayerSeams s_idleLayers;
IScreenWaveSeams s_idleWave;
ILipSyncSeams s_idleLipSync;
IButtonSeams s_idleButtons;
GraphicsSeams s_seams;
}  // namespace

// Copies pointers only; the providers must outlive their installation.
void SetGraphicsSeams(const GraphicsSeams& seams) { s_seams = seams; }
const GraphicsSeams& GetGraphicsSeams() { return s_seams; }
void ResetGraphicsSeams() { s_seams = {}; }
ISpriteLayerSeams& SeamSpriteLayers() { return s_seams.spriteLayers ? *s_seams.spriteLayers : s_idleLayers; }
CParticle* SeamParticle() { return s_seams.particle; }
CFilterOverlay* SeamFrameOverlay() { return s_seams.overlay; }
IScreenWaveSeams& SeamScreenWave() { return s_seams.screenWave ? *s_seams.screenWave : s_idleWave; }
ILipSyncSeams& SeamLipSync() { return s_seams.lipSync ? *s_seams.lipSync : s_idleLipSync; }
IButtonSeams& SeamButtons() { return s_seams.buttons ? *s_seams.buttons : s_idleButtons; }
