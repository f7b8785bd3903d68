#pragma once
#include <cstdint>
#include <string_view>
#include "story/script/CommandTable.h"

struct ScriptNode;

// The declaration commands 1 to 16: they read the raw rest of their line from the message
// buffer. Results go to the result register reg, the first root variable.
void Cmd_debug();
void Cmd_def();
void Cmd_var();
void Cmd_array();
void Cmd_que();
void Cmd_stack();
void Cmd_pool();
void Cmd_enque();
void Cmd_deque();
void Cmd_push();
void Cmd_pop();
void Cmd_global();
// "global" past its '(': declares, reads or updates a global variable and writes global.dat.
void DeclareGlobal(const char* text);
// "wait": a timed wait of the first argument's milliseconds.
void Cmd_wait();

// The commands of this subsystem by word.
std::span<const CommandBinding> VariableCommandTable();
// Installs the handlers of this file in the command table.
void RegisterVariableCommands();

// The result register takes a type and value.
void SetRegInt(int32_t v);
void SetRegFloat(float v);
void SetRegString(std::string_view s);
// reg takes the type and value of a node ('%', '!', '$').
void SetRegFrom(const ScriptNode* node);
