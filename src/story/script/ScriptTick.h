#pragma once
#include <cstdint>

// The frame handler the frame loop runs: ResetScriptState for one frame after start-up and
// after a return to the title, ScriptFrameTick otherwise.
using FrameTickFn = void (*)();
extern FrameTickFn& g_pfnFrameTick;

// Set by the tick when it runs script lines, cleared while a timed wait goes on.
extern int32_t& g_bFrameDue;

// The timed wait of "wait": duration and start, in clock milliseconds.
extern uint32_t& g_dwWaitDuration;
extern uint32_t& g_dwWaitStart;

// The per-frame script tick: ends a timed wait, drives auto mode, finishes a page end while
// skipping and runs one interpreter step while nothing is pending.
void ScriptFrameTick();
// The story screen starts anew (start-up, back to title): installs ScriptFrameTick.
void ResetScriptState();
// The story screen after a save slot was loaded.
void ResetAfterLoad();
// Waits n steps of at least 15 ms each while pumping messages; returns early when the
// application is ending.
void WaitFrames(int n);
// The typewriter hook of the effect stepper.
void StepTypewriterIfActive();
// Starts a timed wait of ms milliseconds (a negative time waits 0 ms).
void BeginTimedWait(int32_t ms);
