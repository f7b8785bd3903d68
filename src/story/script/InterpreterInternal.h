#pragma once
// Shared helpers of the interpreter's line kinds.
#include <cstdint>
#include <string>
#include <string_view>

#include "story/script/ScriptContext.h"
#include "story/script/ScriptNode.h"

struct ScriptContext;
struct ScriptNode;

namespace interp {

inline bool IsWordChar(unsigned char c) {
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_';
}

// A variable of the context, then of the root; null when undeclared.
ScriptNode* FindVariable(ScriptContext* ctx, std::string_view name);
// As FindVariable, with the "not declared" box (sigil and name) when missing.
ScriptNode* FindVariableOrReport(ScriptContext* ctx, char sigil, std::string_view name);
// The box for a variable of the wrong type for its use.
void ReportWrongType(char sigil, std::string_view name);

// Line number a line node stands for (its name).
int32_t LineNumberOf(const ScriptNode* node);
// Positions the context on a node: it becomes the line last executed.
void PositionAt(ScriptContext* ctx, ScriptNode* node);
// Positions the context at line n of its list; false (with a box) when there is no such line.
bool PositionAtLine(ScriptContext* ctx, int32_t n);

// Bounded copies on a character boundary into the 32-byte label fields.
void SetLabel(std::string_view name);
void SetSubPos(std::string_view name);
void SetSubPosBlock(const char* prefix, int32_t line);

// Ends script execution with a box.
void HaltScript(std::string_view messageSjis);

// The line kinds.
void ExecTextLine(ScriptContext* ctx, const char* text);
void ExecEmptyLine(ScriptContext* ctx);
void ExecKeyword(ScriptContext* ctx, const char* p);
void ExecIntStatement(ScriptContext* ctx, const char* p);
void ExecStringStatement(ScriptContext* ctx, const char* p);

// Ends a macro call: frees the child context whose body reached "^endm".
void EndMacroCall(ScriptContext* child);

}  // namespace interp
