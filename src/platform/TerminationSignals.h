#pragma once

namespace platform {

// SIGTERM, SIGINT and SIGHUP (a desktop logout, Ctrl+C, a closed terminal) ask the program to
// end in order: the handlers only note the request, and the window's message loop turns it
// into WM_ENDSESSION, which ends the game without a question after saving what it keeps.
// Message boxes close at once once a request came, and no new one waits for the player. A
// further signal while the first one has not been seen yet (the program does not pump) ends
// the program at once; one that comes after it was seen is only noted, so the saving runs to
// its end. Installing starts afresh.
void InstallTerminationSignals();
// True once when a termination signal came since the last call.
bool TakeTerminationRequest();
// True since the first termination signal, whether or not it was taken.
bool TerminationRequested();

}  // namespace platform
