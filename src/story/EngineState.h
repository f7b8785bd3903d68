#pragma once

// The engine's state, subsystem by subsystem, back to what a program that has loaded nothing
// holds: every state record fresh, the virtual screens freed, the archive pointers cleared.
// Shutdown runs it after the last save; tests run it around each case (the tests of a lower
// layer reset that layer and those below it: tests/support/ResetScope.h). Each layer resets its
// own records (ResetGraphicsState, ResetSaveDataState, ResetPresentState, ...).
//
// The records (each global of the Parts' names is a reference into one of them):
//   ScriptState, ScriptKeptTables   interpreter position, loaded script, waits, tick; the tables
//                                   that outlive a script file (story/script/ScriptState.h)
//   MsgState                        message windows, page and text state (window/MsgState.h)
//   ChoiceBacklogState              choices and backlog (choice/ChoiceBacklogState.h)
//   SpriteSlotState, EffectState    sprite slots; effect queue, transitions, layer words
//   TransitionKernelState, VsState  kernels' wave, phase and generator; the virtual screens
//   SoundState                      play states, names, fades (sound/SoundGlobals.h)
//   LiveSettings                    the live settings (savedata/Settings.h)
//   DataFilesState                  the data files held unwritten or kept aside (savedata/DataFiles.h)
//   CentralFlags                    the central object's story-screen words
// Value records (SoundState, LiveSettings, CentralFlags, TransitionKernelState) copy; the others
// own heap data and move: a staging record is filled on its own and moved in whole, and the
// nodes, windows and slots it owns keep their addresses, so pointers inside it stay valid.
// Outside the records stay the work buffers (the message buffer and the argument buffers, which
// the root context points into), the sound manager with its locks and readiness flag, and the
// wiring, which ResetEngineWiring puts back.
void ResetEngineState();

// Every hook, seam and command handler of the engine back to its default (tests, shutdown).
void ResetEngineWiring();
