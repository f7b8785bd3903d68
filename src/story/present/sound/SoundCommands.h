#pragma once
#include "story/script/CommandTable.h"

class IMsgSound;

// The sound and movie script commands: cv, bgmon, bgmoff, envon, envoff, seon, seoff, cvon,
// cvoff, avi and movie.
void Cmd_cv();
void Cmd_bgmon();
void Cmd_bgmoff();
void Cmd_envon();
void Cmd_envoff();
void Cmd_seon();
void Cmd_seoff();
void Cmd_cvon();
void Cmd_cvoff();
void Cmd_avi();
void Cmd_movie();

// The commands of this subsystem by word.
std::span<const CommandBinding> SoundCommandTable();
// Registers the commands above.
void InstallSoundCommands();
// The sound's part of the message windows' seams: the voice cue through the opener, and the
// voice channel's stop.
IMsgSound& SoundMsgSeam();
