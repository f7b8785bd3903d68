#pragma once

// The engine's state, subsystem by subsystem, back to what a program that has loaded nothing
// holds: every state record fresh, the virtual screens freed, the archive pointers cleared.
// Shutdown runs it after the last save; tests run it around each case.
void ResetEngineState();

// Every hook, seam and command handler of the engine back to its default (tests, shutdown).
void ResetEngineWiring();
