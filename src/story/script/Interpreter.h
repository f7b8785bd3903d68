#pragma once
#include <cstdint>

struct ScriptContext;
struct ScriptNode;

// The current section (entry label last entered) and position label; with the file name
// they make the read-mark key and are saved with a slot.
constexpr int kScriptNameSize = 32;
extern char (&g_szLabel)[kScriptNameSize];
extern char (&g_szSubPos)[kScriptNameSize];

// The keyword table, ended by an empty string.
extern const char* const g_apszKeyword[];

// Set by every step; cleared by a line that shows something or waits, so the frame loop
// runs no further step in this turn (CIxaBase::m_bStepAgain).
extern int32_t& g_bStepAgain;

// Auto mode: the character count of the last text line and the deadline of its advance.
extern uint32_t& g_dwAutoDeadline;
extern int32_t& g_nAutoTextChars;

// Set when the script ended ("ret" without a frame, running past the last line): no line
// runs until the script is positioned anew (start, title, loaded save).
extern int32_t& g_bScriptHalted;

// Lines one turn runs at most before it yields to the next frame, so a loop without a wait
// never freezes the window (ten thousand lines are a few milliseconds, even with the jumps
// that reload a section).
constexpr int32_t kMaxLinesPerTurn = 10000;
// Depth of nested macro calls at which a further call is refused.
constexpr int32_t kMaxMacroDepth = 64;

// Executes one logical line for the context.
void ExecScriptLine(ScriptContext* ctx);

// The innermost context of the root's chain of macro calls.
ScriptContext* InnermostContext();

// Puts the call and loop stack back to its bottom frame "top" (pushing it when missing).
void ResetScriptStack();

// Positions the root context so that the next step executes the line after line n.
void PositionRootAt(int32_t line);

// After a load: the root context moves back onto the label line, so that the first line
// executed is the one right after the label.
void StepBackAfterLoad();
