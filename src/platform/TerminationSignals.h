#pragma once

namespace platform {

// SIGTERM, SIGINT and SIGHUP (a desktop logout, Ctrl+C, a closed terminal) ask the program to
// end in order: the handlers only note the request, and the window's message loop turns it
// into WM_ENDSESSION, which ends the game without a question after saving what it keeps.
void InstallTerminationSignals();
// True once when a termination signal came since the last call.
bool TakeTerminationRequest();

}  // namespace platform
