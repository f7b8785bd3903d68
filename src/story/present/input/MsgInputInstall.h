#pragma once

#include "central/AppSeams.h"
#include "story/present/window/MsgSeams.h"

// The story screen's input, skip, display update and hover as the frame loop's handlers; the
// app installs them (SetAppSeams).
IStoryScreenHandlers& StoryScreenHandlers();
// The input's part of the message windows' seams: ToggleSkip, MsgRebuildLayers, MsgCursor.
IMsgInput& StoryInputMsgSeam();
// Installs the story screen as auto mode's advance (the story input seam). Call once at
// start-up, after the message windows are wired.
void InstallStoryScreenHandlers();
// Takes the handlers out again (tests, shutdown).
void UninstallStoryScreenHandlers();
