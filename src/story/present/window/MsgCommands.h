#pragma once
#include "story/script/CommandTable.h"

// Script commands of the message windows; MsgRegisterCommands installs them in the table.
void Cmd_wnd();
void Cmd_wbl();
void Cmd_cls();
void Cmd_clrbacklog();
void Cmd_wndon();
void Cmd_wndoff();
// The commands of this subsystem by word.
std::span<const CommandBinding> MessageCommandTable();
void MsgRegisterCommands();
