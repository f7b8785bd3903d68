#pragma once

// Installs the story screen's input, skip, display update and hover as the frame loop's
// handlers (SetAppSeams), as auto mode's advance (the story input seam) and as the message
// windows' skip, rebuild and cursor hooks (an installed cursor hook is kept). The windows'
// state words (skip state, frame gate, windows taken off) are pointed by start-up. Call once at
// start-up, after the message windows are wired.
void InstallStoryScreenHandlers();
// Takes the handlers out again (tests, shutdown).
void UninstallStoryScreenHandlers();
