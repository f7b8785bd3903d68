#pragma once
#include "story/script/StorySeams.h"

// The central object's side of the story seams: the save and load permissions, the scene
// reset of a new story screen, the sprite drawing target and the message pump of wait loops.
// The story wiring installs it.
IStoryScreen& CentralStoryScreenSeam();
