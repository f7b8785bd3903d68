#pragma once
#include <optional>
#include <string>

#include "platform/Geometry.h"

namespace platform {

// One event of the text input, in the order the player made them.
struct TextInputEvent {
    enum class Kind { Commit, Composition };
    Kind kind = Kind::Commit;
    // Commit: the text to insert. Composition: the whole text being composed (empty when the
    // composition ended without result).
    std::string utf8;
    // Composition: the caret within the composed text, in characters.
    int cursor = 0;
};

// Text entry with the input method: started only while a text field has the focus. Each event
// is announced by a WM_TEXTINPUT message on the main window, so events and key messages keep
// their order. Main thread only.
class ITextInput {
public:
    virtual ~ITextInput() = default;
    // Starts taking text; the candidate list of the input method appears near `candidate`
    // (client coordinates of the main window). Called again while running, it only moves the
    // candidate list.
    virtual void Start(const Rect& candidate) = 0;
    // Stops taking text and drops what is still queued.
    virtual void Stop() = 0;
    virtual bool IsStarted() const = 0;
    // The oldest queued event, if any.
    virtual std::optional<TextInputEvent> TakeEvent() = 0;
};

}  // namespace platform
