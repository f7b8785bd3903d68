#pragma once
#include "platform/Msg.h"

namespace platform {

class CWindow;

// Everything that receives window messages. A non-zero result means handled and becomes the
// window procedure's result; 0 passes the message on to the next hook.
class IWinHook {
public:
    virtual ~IWinHook() = default;
    virtual int WinHookProc(CWindow* window, uint32_t msg, WPARAM wParam, LPARAM lParam) = 0;
};

}  // namespace platform
