#pragma once
#include "story/script/StorySeams.h"

// The message windows and the typewriter as the interpreter's window seam.
IMessageWindows& MsgStoryWindowsSeam();
