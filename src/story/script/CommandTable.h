#pragma once
#include <array>
#include <cstdint>
#include <span>
#include <string_view>

// The 255 script commands by number. Numbers 0 to 127 read the raw rest of their line,
// 128 to 254 receive up to ten parsed arguments (g_apArgValue, g_anArgType).
// Every entry starts with the no-op handler; each subsystem that implements commands lists
// them by word in one table and registers it with RegisterCommands at start-up.

using CommandHandler = void (*)();

// A command word and its handler, as a subsystem's table lists them.
struct CommandBinding {
    std::string_view word;
    CommandHandler handler;
};

inline constexpr int kCommandCount = 255;
inline constexpr int kFirstArgCommand = 128;  // commands from here on take parsed arguments
inline constexpr size_t kCommandWordSize = 33;  // 32 characters and the terminator

// The names by number, then an empty string.
extern const std::array<const char*, kCommandCount + 1> g_apszCommandName;
extern std::array<CommandHandler, kCommandCount> g_apfnCommand;
// Number of the command being run, -1 when none.
extern int32_t& g_nCmdIndex;

// The handler shared by every command without a behaviour of its own.
void CommandNoop();
// Installs the handler of a command number (null puts the no-op back). Out-of-range numbers
// are ignored.
void SetCommandHandler(int number, CommandHandler fn);
// The number of a command name (the first entry of that name), or -1.
int CommandNumber(std::string_view name);
// Installs each handler under the number of its word. A word the command table does not list
// is a fault of the caller's table: it is named on stderr and the result is false.
bool RegisterCommands(std::span<const CommandBinding> table);
// True for the words the language defines as doing nothing ("nop", "dummy", "pick" ...).
bool IsNoopCommandWord(std::string_view word);
// Every handler back to the no-op (tests, shutdown).
void ResetCommandTable();

// Reads a command word (0-9, A-Z, a-z, '_', at most 32) at the cursor into word and returns
// its number or -1. Sets *yield (when given) for the words after which the frame loop runs no
// further script step in this turn, and writes the scene words for the scene-changing ones.
int ReadCommandWord(const char** cursor, std::span<char, kCommandWordSize> word, int32_t* yield);
