#pragma once

// The process-wide use-MMX word that picks the two-pixel paths of the glyph blends. The
// application object points it at its own flag at start-up; until then it reads 1, since
// every x86-64 processor has MMX.
const int* GetProcessMmxFlag();
void SetProcessMmxFlag(const int* flag);  // null: back to the built-in 1
inline bool ProcessUsesMmx() { return *GetProcessMmxFlag() == 1; }
