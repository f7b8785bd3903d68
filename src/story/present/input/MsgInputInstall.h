#pragma once
#include "story/script/StorySeams.h"

#include "central/AppSeams.h"
#include "story/present/window/MsgSeams.h"

// The story screen's input, skip, display update and hover as the frame loop's handlers; the
// app installs them (SetAppSeams).
IStoryScreenHandlers& StoryScreenHandlers();
// The input's part of the message windows' seams: ToggleSkip, MsgRebuildLayers, MsgCursor.
IMsgInput& StoryInputMsgSeam();
// The interpreter's input seam: auto mode's advance runs the click handler.
IStoryInput& StoryAutoAdvanceSeam();
