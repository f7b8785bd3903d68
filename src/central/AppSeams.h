#pragma once
#include <cstdint>
#include <string_view>

#include "platform/Msg.h"

// What the frame loop and the message handlers ask of the story screen and of the screen
// modes. Each has do-nothing defaults, so the program runs before those subsystems exist;
// each subsystem installs its implementation with SetAppSeams.

class IStoryScreenHandlers {
public:
    virtual ~IStoryScreenHandlers() = default;
    virtual void OnLButtonDown() {}
    virtual void OnLButtonClick(int /*fromInput*/) {}
    virtual void OnRButtonClick() {}
    virtual void OnNavigate(uint32_t /*keyBit*/) {}
    virtual void OnWheel(platform::WPARAM /*wheel*/) {}
    virtual void OnMouseMove() {}
    // The per-frame display update (at most every 33 ms).
    virtual void UpdateDisplay() {}
    // The skip state (0 forbidden, 1 normal, 2 rest of the message, 4 while Ctrl, 8 skip mode).
    virtual int SkipState() { return 1; }
    virtual void SetSkipState(int /*state*/) {}
    virtual void ToggleSkip() {}
    // At least one message window is shown (state 1).
    virtual bool AnyWindowShown() { return false; }
    virtual void PlaceCursorOnFirstChoice() {}
    // The story screen's part of a return to the title: sound stopped, movie stopped, backlog
    // freed, the current window's cursor at its origin, the page emptied, sprite flags cleared.
    virtual void ResetForTitle() {}
    // A non-looping sound has played out on that channel (WM_USER+1).
    virtual void OnSoundEnded(int /*channel*/) {}
};

// The runners of the screen modes, implemented by the central object. Without a central
// object (engine tests) no screen opens: the defaults answer as a screen that cannot run.
class IModeRunners {
public:
    virtual ~IModeRunners() = default;
    virtual void RunBlandLogo() {}
    // The yes/no box of that kind: 1 yes, 2 no, -1 when it cannot run.
    virtual int RunMsgMode(int /*kind*/) { return -1; }
    // 1 when the screen ran (left with a completed action or cancelled), 0 when it was not
    // allowed or could not run (the central object's); -1 without a central object.
    virtual int RunSaveMode() { return -1; }
    virtual int RunLoadMode() { return -1; }
    // The "float" actions: 1 save, 2 load, 3 gallery, 4 replay, 5 music room, 6 endings,
    // 7 quick save, 8 quick load, 9 settings, 10 heroine parameters (with its argument).
    virtual void RunFloat(int /*action*/, int /*arg*/) {}
    // The movie screen plays the movie file at path with its picture at (x, y); 0 when it has
    // run, -1 when it cannot run.
    virtual int RunMovieMode(std::string_view /*path*/, int /*x*/, int /*y*/) { return -1; }
    // The settings screen is initialised (its maximise is then not taken over).
    virtual bool ConfigModeRunning() { return false; }
};

struct AppSeams {
    IStoryScreenHandlers* story = nullptr;
    IModeRunners* modes = nullptr;
};

void SetAppSeams(const AppSeams& seams);
void ResetAppSeams();
IStoryScreenHandlers& SeamStoryScreen();
IModeRunners& SeamModes();
// Takes the central object's runners out (only its own), as it goes.
void RemoveModeRunners(IModeRunners* runners);
