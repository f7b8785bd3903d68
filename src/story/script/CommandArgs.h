#pragma once
#include <cstddef>
#include <cstdint>

// The parsed arguments of commands 128 to 254: ten 256-byte value buffers, each holding an
// int32, a float or a NUL-terminated string according to its type code ('%', '!', '$', 0).
inline constexpr int kArgCount = 10;
inline constexpr size_t kArgSize = 256;

extern char* const g_apArgValue[kArgCount];
extern int32_t g_anArgType[kArgCount];

// Typed reads of one argument buffer (the caller checks g_anArgType).
int32_t ArgInt(int i);
float ArgFloat(int i);
const char* ArgString(int i);
// Clears the buffers and type codes.
void ResetCommandArgs();

// Fills the buffers and codes from an argument list "(item, item, ...)" at the cursor.
void ParseArgList(char* const* values, const char** cursor, int32_t* types);
