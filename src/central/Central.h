#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "platform/Geometry.h"

namespace platform {
class CWindow;
class CKeyManager;
class ScreenPresenter;
}  // namespace platform
class CArc;

// What the engine reads and calls on the central game object and the application object:
// the story screen's words, one pump turn, presentation, coordinate mapping, the window and
// the key manager. The program's central object implements it; tests install a fake. The
// screen-mode runners and the story-screen handlers are reached through AppSeams.h.
class ICentral {
public:
    virtual ~ICentral() = default;

    virtual int& SaveEnabled() = 0;      // CIxaBase::m_bSaveEnabled
    virtual int& LoadEnabled() = 0;      // CIxaBase::m_bLoadEnabled
    virtual int& ReadTextColour() = 0;   // CIxaBase::m_bReadTextColour
    virtual int& ScreenPassKind() = 0;   // CIxaBase::m_nScreenPassKind
    virtual int& ScreenPassState() = 0;  // CIxaBase::m_nScreenPassState
    virtual int& RightClickValue() = 0;  // CIxaBase::m_nRightClickValue
    virtual int& BreakStep() = 0;        // CIxaBase::m_bBreakStep
    virtual int& BacklogMenuLock() = 0;  // CIxaBase::m_bBacklogMenuLock

    // One message at most, then the pacing sleep; 0 once the program is ending.
    virtual int PumpMessage() = 0;
    virtual void UpdateRect(int dstX, int dstY, int w, int h, int srcX, int srcY) = 0;
    virtual void PresentScaled() = 0;
    virtual platform::Point ClientToVirtual(platform::Point client) const = 0;

    virtual platform::CWindow* Window() const = 0;
    virtual platform::CKeyManager* KeyManager() const = 0;
    virtual platform::ScreenPresenter* Screen() const = 0;
    // The voice archive, for voices that are not loose files.
    virtual CArc* VoiceArchive() = 0;

    // The central object's part of "backtitle": the title script starts again.
    virtual void ReturnToTitle() = 0;
    // Opens an http or https address with the desktop's opener; anything else is refused.
    virtual bool OpenAddress(std::string_view url) = 0;
};

// The installed central object, or null (tools, and before the program has one).
ICentral* Central();
void SetCentral(ICentral* central);
// The installed central object; a missing one is a wiring fault and stops the program.
ICentral& RequireCentral();

// Shows an engine-level failure (Shift-JIS text): the main window comes to the front and a box
// with the caption "IXA" and the exclamation icon shows the text.
using ShowErrorFn = std::function<void(std::string_view textSjis)>;
void ShowEngineError(std::string_view textSjis);

// The game's title "ノクタリア" (Shift-JIS): the window caption and the script's first title.
const std::string& GameTitleSjis();
