#pragma once
#include <cstdint>
#include <string_view>

struct GrpImage;
struct VirtualScreen;

// What the message windows, the typewriter, the choices and the backlog need from the
// subsystems that own the work, one interface per owner. Each method has the stated default,
// so the windows work on their own in tests; the program's wiring installs the owners'
// implementations once with SetMsgSeams.

// The interpreter's current line: its expanded text, its read mark, the script tick's waits.
class IMsgLine {
public:
    virtual ~IMsgLine() = default;
    // The message buffer (start of the expanded text line); default: the interpreter's.
    virtual char* MessageBuffer();
    // Marks the current line as read; default nothing.
    virtual void MarkRead() {}
    // True when the current line has not been read before; default false.
    virtual bool CurrentLineUnread() { return false; }
    // WaitFrames(n) of the script tick; default: the script tick's.
    virtual void WaitFrames(int frames);
};

// The central object: its frame loop, the cursor, the main window's messages and menu.
class IMsgFrame {
public:
    virtual ~IMsgFrame() = default;
    // One pump turn of the window messages; false once the program ends. Default true.
    virtual bool PumpMessage() { return true; }
    // Ctrl held (ends fades); default false.
    virtual bool CtrlHeld() { return false; }
    // The central object's break-step flag (stops a fade); default false.
    virtual bool BreakStep() { return false; }
    // Presents the collected rectangles in scaled full screen; default nothing.
    virtual void PresentScaled() {}
    // Glides the mouse cursor to a point of the picture; default: the installed central
    // object's screen, when there is one.
    virtual void GlideCursorTo(int x, int y);
    // Posts WM_MOUSEWHEEL with this wParam to the main window (the installed central object's).
    virtual void PostWheel(uint32_t wParam);
    // The central object's backlog menu lock and menu item 112 (greyed while locked).
    virtual void SetMenuLock(bool locked);
};

// The story-screen input: skip mode, the layers with or without the windows, the cursor.
class IMsgInput {
public:
    virtual ~IMsgInput() = default;
    // Toggles skip mode off (ToggleSkip); default: skip state back to 1.
    virtual void ToggleSkip();
    // The scene layers rebuilt with (0) or without (1) the windows (MsgRebuildLayers); default
    // nothing.
    virtual void RebuildLayers(int /*hide*/) {}
    // The cursor in picture coordinates while the main window is active; false otherwise.
    virtual bool MousePos(int& /*x*/, int& /*y*/) { return false; }
};

// The effect queue.
class IMsgEffects {
public:
    virtual ~IMsgEffects() = default;
    // Puts an effect into slot 0 (EffectSet with the other parameters 0); default nothing.
    virtual void EffectSet(int /*id*/, int /*target*/) {}
};

// The choices.
class IMsgChoices {
public:
    virtual ~IMsgChoices() = default;
    // Draws the pending choices; default nothing.
    virtual void DrawChoices() {}
};

// The backlog.
class IMsgBacklog {
public:
    virtual ~IMsgBacklog() = default;
    // Frees every backlog record and zeroes the backlog counters; default nothing.
    virtual void ClearBacklog() {}
    // Opens the backlog (WM_MOUSEWHEEL with wParam 0x10000 to the main window); default nothing.
    virtual void OpenBacklog() {}
};

// Sound: the voice channel.
class IMsgSound {
public:
    virtual ~IMsgSound() = default;
    // Opens and plays a voice on the voice channel (OpenSound, kind "cv"); default nothing.
    virtual void PlayVoice(std::string_view /*nameSjis*/) {}
    // Stops the voice channel (a loaded voice first marked ended); default: the story input
    // seam's StopVoice.
    virtual void StopVoice();
};

// The scene: the sprite drawer, the composed scene layer, particles and the filter overlay.
class IMsgScene {
public:
    virtual ~IMsgScene() = default;
    // Draws one picture at (x, y) with an alpha level 0..255, only the part inside clip (x, y,
    // w, h on the picture, null for all); default: the window layer's own.
    virtual void DrawSprite(const GrpImage& image, int cell, int cellRows, int x, int y, VirtualScreen* dst,
                            int alpha, const int* clip);
    // Recomposes the scene layer from the sprites (ComposeScene); default nothing.
    virtual void ComposeScene() {}
    // Draws the weather particles and the filter overlay over the composed screen; default nothing.
    virtual void DrawParticlesAndOverlay() {}
};

struct MsgSeams {
    IMsgLine* line = nullptr;
    IMsgFrame* frame = nullptr;
    IMsgInput* input = nullptr;
    IMsgEffects* effects = nullptr;
    IMsgChoices* choices = nullptr;
    IMsgBacklog* backlog = nullptr;
    IMsgSound* sound = nullptr;
    IMsgScene* scene = nullptr;
};

// The installed seams; a member left null is served by its default.
const MsgSeams& GetMsgSeams();
void SetMsgSeams(const MsgSeams& seams);
void ResetMsgSeams();

// Shortcuts that never return null.
IMsgLine& MsgLineSeam();
IMsgFrame& MsgFrameSeam();
IMsgInput& MsgInputSeam();
IMsgEffects& MsgEffectsSeam();
IMsgChoices& MsgChoicesSeam();
IMsgBacklog& MsgBacklogSeam();
IMsgSound& MsgSoundSeam();
IMsgScene& MsgSceneSeam();

// The message buffer of the installed line seam.
char* MsgMessageBuffer();
// Shows a "デバッグ" message box.
void MsgDebugBox(std::string_view textSjis);
// Publishes a changed rectangle of the composed screen.
void MsgPublish(int x, int y, int w, int h);
void MsgPublishAll();
