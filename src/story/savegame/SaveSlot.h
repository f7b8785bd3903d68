#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "savedata/SlotFile.h"

// The save slots of the story: SaveSlot writes the running story into a slot file (and its
// thumbnail), LoadSlot reads one back and resumes the story there.

// The comment stored with the next save (the save screen's comment entry fills it).
inline constexpr size_t kSaveCommentSize = 32;
extern char g_szSaveComment[kSaveCommentSize];
// 1 once the story screen has been reset (stored in the slot, not read back).
extern int32_t g_nSlotResetWord;

// The size of the thumbnail the save screen and the quick save store.
inline constexpr int kThumbnailWidth = 560;
inline constexpr int kThumbnailHeight = 315;

// The running story as a slot record. The comment is g_szSaveComment.
SlotData CaptureSlot();
// The slot's script buttons and gauges into the current tables (records beyond a table are
// left out); the shown gauges are drawn by the loader once the scene is composed.
void RestoreButtonsAndGauges(const SlotData& slot);
// Empty when the story can be written; otherwise the message that refuses the save (a name
// that would read as a section tag).
std::string CheckSlotWritable(const SlotData& slot);

// Writes the slot file and, with pixels, the thumbnail of width x height B, G, R, A pixels
// (the thumbnail first; each file is written whole and renamed over the old one), then the
// global variables and the read marks. 1, or 0 after a message; a failed write leaves the
// previous files as they were.
int SaveSlot(int slot, const uint8_t* pixels, int width, int height);

// Loads a slot: with confirm 1 the player is asked first. The whole file and the script
// position it names are checked before anything of the running story changes; a slot that
// does not fit is refused with a message and the story goes on as it was. 1 when loaded.
int LoadSlot(int slot, int confirm);

// Start-up: opens each slot file 0 to 99 and reads its first 64 bytes without keeping them,
// then reloads the global variables.
void ScanSaveSlots();

// The quick save: slot 100 with a 560x315 thumbnail of the composed screen (nearest
// neighbour). The writer's result.
int QuickSaveSlot();

class CBuffer;
// A 1280x720 picture scaled to the thumbnail (560x315 pixels at out, B, G, R; alpha untouched).
void ScaleToThumbnail(const CBuffer& picture, uint8_t* out);
// The thumbnail of the composed screen (560x315, B, G, R, alpha 0).
std::vector<uint8_t> ScreenThumbnail();
