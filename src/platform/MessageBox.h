#pragma once
#include <string>
#include <string_view>

namespace platform {

// Button and icon flags and answers keep their Win32 values, as the engine passes them on.
enum : unsigned {
    MB_OK = 0x0,
    MB_OKCANCEL = 0x1,
    MB_YESNO = 0x4,
    MB_ICONHAND = 0x10,
    MB_ICONQUESTION = 0x20,
    MB_ICONEXCLAMATION = 0x30,
    MB_ICONASTERISK = 0x40,
};
enum : int { IDOK = 1, IDCANCEL = 2, IDYES = 6, IDNO = 7 };

// A modal message box. Caption and text are Shift-JIS, as everywhere in the engine.
class IMessageBox {
public:
    virtual ~IMessageBox() = default;
    virtual int Show(std::string_view captionSjis, std::string_view textSjis, unsigned flags) = 0;
};

}  // namespace platform
