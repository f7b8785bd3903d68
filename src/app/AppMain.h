#pragma once

// The program: the application object's start-up, the central object's run loop when it
// succeeded, and the shutdown in every case. The platform services must be set. Returns 0.
int RunProgram();

// The whole executable: finds the game folder (the executable's folder, or the only
// argument), installs the real platform services and runs the program.
int AppMain(int argc, char** argv);
