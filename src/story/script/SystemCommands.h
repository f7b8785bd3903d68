#pragma once
#include <cstddef>
#include <cstdint>
#include "platform/EngineRandom.h"
#include "story/script/CommandTable.h"

// The caption base (the game's title, or what "title" set) and the scene memo.
inline constexpr size_t kTitleSize = 73;
inline constexpr size_t kMemoSize = 64;
extern char (&g_szTitle)[kTitleSize];
extern char (&g_szMemo)[kMemoSize];

// The system and utility commands: title, memo, mode, exit, pause, backtitle, float, fnt, the save,
// load and skip permissions, max, min, num, str and rand.
void Cmd_title();
void Cmd_memo();
void Cmd_mode();
void Cmd_exit();
void Cmd_pause();
void Cmd_backtitle();
void Cmd_float();
void Cmd_fnt();
void Cmd_saveenable();
void Cmd_loadenable();
void Cmd_savedisable();
void Cmd_loaddisable();
void Cmd_skipenable();
void Cmd_skipdisable();
void Cmd_max();
void Cmd_min();
void Cmd_num();
void Cmd_str();
void Cmd_rand();

// The generator of "rand": the engine's generator.
using ScriptRandom = platform::EngineRandom;

// The commands of this subsystem by word.
std::span<const CommandBinding> SystemCommandTable();
void RegisterSystemCommands();
// Caption and memo back to the game's title (start-up, tests).
void ResetSystemCommands();
