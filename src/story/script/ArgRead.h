#pragma once
#include <cstdint>
#include <string_view>

// Reads of the parsed arguments of commands 128 to 254, whatever their type.
namespace cmdarg {

// An argument as an integer: floats truncated, texts read as number text, absent ones 0.
int32_t Int(int i);
// A string argument, or nullopt-like: false when the argument is not a string.
bool IsString(int i);
std::string_view String(int i);

}  // namespace cmdarg
