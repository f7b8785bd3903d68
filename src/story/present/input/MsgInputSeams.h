#pragma once
#include <cstdint>

#include "graphics/BitmapInfoHeader.h"
#include "platform/Msg.h"

struct GrpImage;
struct VirtualScreen;

// What the story-screen input and the display update need from the subsystems that own the
// work: choices, backlog, sprites, effects, sound, movies, save slots and the
// main window. Each operation has a default that does nothing (or the plain behaviour noted),
// so the input works on its own; the owners override what is theirs.
class IStoryInputSeams {
public:
    virtual ~IStoryInputSeams() = default;

    // ---- Choices. Rectangles are (x, y, w, h) relative to the window's corner.
    virtual int ChoiceCount() { return 0; }
    virtual int ChoiceHighlight() { return -1; }
    virtual bool ChoiceRect(int /*index*/, int /*rect*/[4]) { return false; }
    // Moves the highlight from old to new (either may be -1); the new choice's screen
    // rectangle (left, top, right, bottom) goes to out when given.
    virtual void SetChoiceHighlight(int /*oldIndex*/, int /*newIndex*/, int* /*outLTRB*/) {}
    // Takes the highlighted choice when the cursor lies on it.
    virtual void ChoiceClick() {}
    virtual void PlaceCursorOnFirstChoice() {}

    // ---- Backlog.
    // 1 when a backlog button was hit (and, on a release, acted).
    virtual int BacklogButtonClick(int /*pressOnly*/) { return 0; }
    // A click on an entry with a voice replays it.
    virtual void BacklogReplayVoiceAtCursor() {}
    virtual void BacklogLeave() {}
    // Opens the backlog at its first (oldest) or last page.
    virtual void BacklogOpenPage(bool /*last*/) {}
    virtual void BacklogHover() {}
    virtual void OnWheel(platform::WPARAM /*wheel*/) {}

    // ---- Sprite slots (slot 0 the background) and the sprite drawer. Defaults: the story
    // screen's sprite slots, the sprite drawer at the sprite's position and cell with full
    // alpha, and the scene's fill colour.
    virtual int SpriteCount();
    virtual GrpImage* Sprite(int slot);
    virtual void DrawSprite(GrpImage& image, VirtualScreen* destination);
    // The colour of the scene without a background picture.
    virtual COLORREF BackgroundFill();

    // ---- Effects.
    virtual void EffectSet(int /*id*/, int /*target*/) {}
    // One step of the effect queue; true when the picture changed.
    virtual bool EffectFrameTick() { return false; }

    // ---- Sound and movies.
    // Default: the voice channel stopped through the sound manager.
    virtual void StopVoice();
    // The first sound-effect slot plays once while the script waits (play state 3) with a name.
    virtual bool SeSlot0Waiting() { return false; }
    // Default: sound-effect channel 0 stopped through the sound manager.
    virtual void StopSeSlot0();
    virtual void FadeTick() {}
    // Default: the open clip stopped (StopAvi).
    virtual void StopAvi();

    // ---- Save slots: LoadSlot(slot, confirm) returns the reader's result (1 loaded).
    virtual int LoadSlot(int /*slot*/, int /*confirm*/) { return 0; }
    virtual void SetSaveModeResult(int /*result*/) {}

    // ---- Main window. Defaults go to the application object.
    virtual void PostWheel(platform::WPARAM wheel);
    virtual void MoveCursor(int x, int y);
    // Presents the whole composed screen at once, under the present lock.
    virtual void PresentWhole();
    // The load-enabled word of the central object.
    virtual bool LoadEnabled();
};

IStoryInputSeams& SeamStoryInput();
// Installs the owners' implementation (null: the defaults).
void SetStoryInputSeams(IStoryInputSeams* seams);
