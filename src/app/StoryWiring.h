#pragma once

class CIxaBase;

// Connects the story screen's subsystems to each other and to the central object: message
// windows, their commands and hooks, the story seams. Run by global initialisation after the
// script tables exist; UnwireStoryScreen undoes it at shutdown.
void WireStoryScreen(CIxaBase& ixa);
void UnwireStoryScreen();
