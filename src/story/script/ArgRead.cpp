#include "story/script/ArgRead.h"

#include "story/script/CommandArgs.h"
#include "story/script/Conversions.h"

namespace cmdarg {

int32_t Int(int i) {
    switch (g_anArgType[i]) {
        case '%':
            return ArgInt(i);
        case '!':
            return FloatToInt32(ArgFloat(i));
        case '$': {
            int32_t v = 0;
            TextToInt(ArgString(i), &v);
            return v;
        }
        default:
            return 0;
    }
}

bool IsString(int i) { return g_anArgType[i] == '$'; }

// An argument that is not a string reads as the empty text (never a null view: callers copy from it).
std::string_view String(int i) { return IsString(i) ? std::string_view(ArgString(i)) : std::string_view(""); }

}  // namespace cmdarg
