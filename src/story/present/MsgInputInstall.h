#pragma once

// Installs the story screen's input, skip, display update and hover as the frame loop's
// handlers (SetAppSeams), as auto mode's advance (the story input seam) and as the message
// windows' skip, rebuild and cursor hooks, and points the windows at the interpreter's skip
// state and frame gate. windowsHidden is the central object's word for windows taken off the
// picture (null: the windows' own). Call once at start-up, after the message windows' seam.
void InstallStoryScreenHandlers(int* windowsHidden = nullptr);
// Takes the handlers out again (tests, shutdown).
void UninstallStoryScreenHandlers();
