#pragma once
#include <cstdint>
#include <string_view>

#include "graphics/BitmapInfoHeader.h"

// What the interpreter and the script tick ask of the rest of the story screen: message
// windows, page and typewriter, choices, backlog, sound, effects, input and the screen.
// Each interface has do-nothing defaults, so every line kind runs before those subsystems
// exist; the story wiring installs the owners' implementations once with SetStorySeams.

// The text colours the windows start with (glyph fill; outline colour with its width in the
// top byte), which "fnt" sets.
inline constexpr COLORREF kStartTextFill = 0x00FFFFFF;
inline constexpr COLORREF kStartTextOutline = 0;

class IMessageWindows {
public:
    virtual ~IMessageWindows() = default;
    // The window that receives text (-1 none).
    virtual int CurrentWindow() { return -1; }
    virtual bool WindowExists(int /*window*/) { return false; }
    // Window selection: the window takes over the current window's state byte and becomes current.
    virtual void SelectWindow(int /*window*/) {}
    // A speaker tag: the window is shown when it is not, the name becomes the speaker's and
    // the text cursor moves below the name line.
    virtual void SpeakerTag(int /*window*/, std::string_view /*nameSjis*/) {}
    // "\n" in a message: the cursor goes to the next line, column 0.
    virtual void LineBreak(int /*window*/) {}
    // A message is about to be typed: a closed window becomes hidden-by-player (state 0);
    // without a continued page the cursor goes to column and line 0, with one the window is
    // redrawn for the continued page, shown, and the continuation ends.
    virtual void BeginMessage(int /*window*/) {}
    // Empty line in full-screen text: when a page is open and does not continue, the code \n joins
    // the page and the cursor moves a line down (wrapping to the top). True when it did.
    virtual bool FullScreenEmptyLine(int /*window*/) { return false; }
    // Page end while skipping: the cursor to the origin, the window redrawn, the page emptied,
    // the whole picture published.
    virtual void EndPageWhileSkipping() {}
    // A cut: the current window's text is drawn again when the window is shown.
    virtual void RedrawShownWindowText() {}
    // Resets of the story screen: every window closed with its cursor at the origin (or only
    // the current one), the quote depth 0 and the backlog voice name emptied.
    virtual void ResetAllWindows() {}
    virtual void ResetCurrentWindow() {}
    // The page buffer holds no text.
    virtual bool PageEmpty() { return true; }
    // One typewriter step.
    virtual void TypeStep() {}
    // The text colours of the windows ("fnt").
    virtual COLORREF TextFill() { return kStartTextFill; }
    virtual COLORREF TextOutline() { return kStartTextOutline; }
    virtual void SetTextFill(COLORREF /*fill*/) {}
    virtual void SetTextOutline(COLORREF /*outline*/) {}
};

class IChoices {
public:
    virtual ~IChoices() = default;
    // A choice line ("/first/second//"): lays the choices out and begins the selection.
    virtual void BeginChoices(std::string_view /*lineSjis*/) {}
};

class IBacklog {
public:
    virtual ~IBacklog() = default;
    virtual void AddEntry(std::string_view /*textSjis*/) {}
};

class ISoundState {
public:
    virtual ~ISoundState() = default;
    // A voice is loaded on the voice channel (auto mode waits for it).
    virtual bool VoiceLoaded() { return false; }
};

class IEffects {
public:
    virtual ~IEffects() = default;
    // The effect queue: slot 0 holds the typewriter (75) for the window, slots 1 to 7 empty.
    virtual void StartTypewriter(int /*window*/) {}
    virtual void ResetQueue() {}
    // Id of the effect in slot 0 (0 none).
    virtual int RunningEffect() { return 0; }
    virtual void Pop() {}
};

class IStoryInput {
public:
    virtual ~IStoryInput() = default;
    // The click handler run as an advance from auto mode.
    virtual void AutoAdvance() {}
};

class IStoryScreen {
public:
    virtual ~IStoryScreen() = default;
    // The save-enabled and load-enabled words of the central object.
    virtual void SetSaveLoadEnabled(bool /*enabled*/) {}
    // Sprites, script buttons and gauges emptied; the four virtual screens cleared to black;
    // the drawing target is the composed screen.
    virtual void ResetScene() {}
    // Only the drawing target back to the composed screen (after loading a save).
    virtual void ResetDrawTarget() {}
    // The reset word of the save slot is set (the story screen starts anew).
    virtual void MarkSlotReset() {}
    // One pump turn of the window messages; false once the application is ending.
    virtual bool PumpMessage() { return true; }
};

// The settings the tick and the text line read at each use.
struct AutoModeSettings {
    int32_t autoMode = 0;
    int32_t noWait = 0;
    int32_t msPerChar = 0;
    int32_t baseSec = 0;
    int32_t minSec = 0;
};
using AutoModeSettingsFn = AutoModeSettings (*)();

struct StorySeams {
    IMessageWindows* windows = nullptr;
    IChoices* choices = nullptr;
    IBacklog* backlog = nullptr;
    ISoundState* sound = nullptr;
    IEffects* effects = nullptr;
    IStoryInput* input = nullptr;
    IStoryScreen* screen = nullptr;
    AutoModeSettingsFn autoSettings = nullptr;
};

// The installed seams; a member left null is served by its do-nothing default.
const StorySeams& GetStorySeams();
// Replaces the seams; null members fall back to the defaults (the auto-mode settings default
// to the live settings).
void SetStorySeams(const StorySeams& seams);
void ResetStorySeams();

// Shortcuts that never return null.
IMessageWindows& SeamWindows();
IChoices& SeamChoices();
IBacklog& SeamBacklog();
ISoundState& SeamSound();
IEffects& SeamEffects();
IStoryInput& SeamInput();
IStoryScreen& SeamScreen();
AutoModeSettings SeamAutoSettings();
