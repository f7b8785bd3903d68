#pragma once
#include <functional>
#include <string_view>

struct GrpImage;
struct VirtualScreen;

// What the message windows and the typewriter need from subsystems that are wired in by their
// owners (the central object, sprites, sound, input and skip, effects, read marks). Each hook
// left empty has the stated default, so the windows work on their own in tests.
struct MsgHooks {
    // The message buffer (start of the expanded text line); default: the interpreter's.
    std::function<char*()> messageBuffer;
    // Marks the current line as read; default nothing.
    std::function<void()> markRead;
    // True when the current line has not been read before; default false.
    std::function<bool()> currentLineUnread;
    // Toggles skip mode off (ToggleSkip); default: skip state back to 1.
    std::function<void()> toggleSkip;
    // Puts an effect into slot 0 (EffectSet with the other parameters 0); default nothing.
    std::function<void(int id, int target)> effectSet;
    // Rebuilds the layers with the windows (MsgRebuildLayers(0)); default nothing.
    std::function<void()> rebuildLayers;
    // Draws the pending choices; default nothing.
    std::function<void()> drawChoices;
    // The cursor in picture coordinates while the main window is active; false otherwise.
    std::function<bool(int& x, int& y)> mousePos;
    // Opens and plays a voice on the voice channel (OpenSound, kind "cv"); default nothing.
    std::function<void(std::string_view nameSjis)> playVoice;
    // Frees every backlog record and zeroes the backlog counters; default nothing.
    std::function<void()> clearBacklog;
    // Draws one picture (the sprite drawer) at (x, y) with an alpha level 0..255, only the
    // part inside clip (x, y, w, h on the picture, null for all); default: the window layer's own.
    std::function<void(const GrpImage& image, int cell, int cellRows, int x, int y, VirtualScreen* dst, int alpha,
                       const int* clip)>
        drawSprite;
    // One pump turn of the window messages; false once the program ends. Default true.
    std::function<bool()> pumpMessage;
    // Ctrl held (ends fades); default false.
    std::function<bool()> ctrlHeld;
    // Recomposes the scene layer from the sprites (ComposeScene); default nothing.
    std::function<void()> composeScene;
    // The central object's break-step flag (stops a fade); default false.
    std::function<bool()> breakStep;
    // Presents the collected rectangles in scaled full screen; default nothing.
    std::function<void()> presentScaled;
    // Opens the backlog (WM_MOUSEWHEEL with wParam 0x10000 to the main window); default nothing.
    std::function<void()> openBacklog;
    // Draws the weather particles and the filter overlay over the composed screen; default nothing.
    std::function<void()> drawParticlesAndOverlay;
};

MsgHooks& GetMsgHooks();
void ResetMsgHooks();

// The message buffer through the hook, else the interpreter's g_pMessageBuffer.
char* MsgMessageBuffer();
// Shows a "デバッグ" message box.
void MsgDebugBox(std::string_view textSjis);
// Publishes a changed rectangle of the composed screen.
void MsgPublish(int x, int y, int w, int h);
void MsgPublishAll();
