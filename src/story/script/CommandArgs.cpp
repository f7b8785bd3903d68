/*
 * Owns the single shared set of argument buffers and type codes, and reads a buffer back as the
 * type the caller asks for without checking its code.
 */
#include "story/script/CommandArgs.h"

#include <cstring>

namespace {
alignas(4) char s_argStore[kArgCount][kArgSize];
}  // namespace

char* const g_apArgValue[kArgCount] = {s_argStore[0], s_argStore[1], s_argStore[2], s_argStore[3], s_argStore[4],
                                       s_argStore[5], s_argStore[6], s_argStore[7], s_argStore[8], s_argStore[9]};
int32_t g_anArgType[kArgCount] = {};

int32_t ArgInt(int i) {
    // An index out of range leaves this 0.
    int32_t v = 0;
    if (i >= 0 && i < kArgCount) std::memcpy(&v, g_apArgValue[i], 4);
    return v;
}

float ArgFloat(int i) {
    float v = 0;
    if (i >= 0 && i < kArgCount) std::memcpy(&v, g_apArgValue[i], 4);
    return v;
}

const char* ArgString(int i) {
    if (i < 0 || i >= kArgCount) return "";
    // Terminating the last byte keeps string reads inside the buffer whatever bytes it holds.
    g_apArgValue[i][kArgSize - 1] = '\0';
    return g_apArgValue[i];
}

void ResetCommandArgs() {
    std::memset(s_argStore, 0, sizeof s_argStore);
    std::memset(g_anArgType, 0, sizeof g_anArgType);
}
