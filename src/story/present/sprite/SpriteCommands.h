#pragma once
#include "story/script/CommandTable.h"

class ISpriteLayerSeams;

// The sprite, background and screen-effect commands: the sprite slots (slot 0 the background),
// the background fill, the colour filter, the read-text switch, graphic output, the animation
// sequence switch, the screen wave, the weather particles and the filter overlay.
void Cmd_spr();
void Cmd_ch();
void Cmd_bg();
void Cmd_fill();
void Cmd_mono();
void Cmd_readal();
void Cmd_chon();
void Cmd_choff();
void Cmd_bgon();
void Cmd_cgon();
void Cmd_bgoff();  // also "cgoff"
void Cmd_bmp();
void Cmd_anmnum();
void Cmd_raster();
void Cmd_fall();
void Cmd_filter();

// The commands of this subsystem by word.
std::span<const CommandBinding> SpriteCommandTable();
// Installs the handlers in the command table.
void RegisterSpriteCommands();
// The sprite commands' side of sprite drawing, composition and loading (layer words, colour
// filter, BMP output), for the app to install with SetGraphicsSeams.
ISpriteLayerSeams& SpriteLayerSeams();
