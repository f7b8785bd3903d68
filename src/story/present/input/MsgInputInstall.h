#pragma once

#include "central/AppSeams.h"

// The story screen's input, skip, display update and hover as the frame loop's handlers; the
// app installs them (SetAppSeams).
IStoryScreenHandlers& StoryScreenHandlers();
// Installs the story screen as auto mode's advance (the story input seam) and as the message
// windows' skip, rebuild and cursor hooks. The windows' state words (skip state, frame gate,
// windows taken off) are pointed by start-up. Call once at start-up, after the message windows
// are wired.
void InstallStoryScreenHandlers();
// Takes the handlers out again (tests, shutdown).
void UninstallStoryScreenHandlers();
