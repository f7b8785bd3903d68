#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace tools {

struct ScriptRunOptions {
    std::vector<int> choices;     // answers to the selections in turn (0 once they run out)
    uint64_t maxSteps = 1000000;  // script lines executed at most
    bool forwardBoxes = true;     // message boxes also go on to the installed box service
    // Installs further command handlers after the runner's own (for example the real window
    // commands, to check a game's set-up lines against them).
    std::function<void()> extraCommands;
};

struct ScriptRunResult {
    uint64_t steps = 0;
    bool halted = false;    // the script ended (ret without a frame, past the last line)
    bool toTitle = false;   // "backtitle" was reached
    bool stepLimit = false; // maxSteps lines ran
};

// Runs "START" at "START" of the game folder behind the installed file system service as the
// program does, headless: a clock that jumps to the end of every timed wait, every text
// completed at once and every wait clicked, a window 0 to type into, the selections answered
// from the list. Each message box goes to print as "box CAPTION: TEXT" (and on to the
// installed box service); at the end every script variable as "var NAME TYPE VALUE" and every
// global as "global NAME TYPE VALUE", text in UTF-8.
ScriptRunResult RunScriptHeadless(const ScriptRunOptions& options, const std::function<void(std::string_view)>& print);

}  // namespace tools
