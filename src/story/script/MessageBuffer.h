#pragma once
#include <cstddef>

// The 64 KB message buffer: the expanded text of a message line, or the raw rest of a
// command line for the declaration commands.
inline constexpr size_t kMessageBufferSize = 65536;
extern char* const g_pMessageBuffer;
