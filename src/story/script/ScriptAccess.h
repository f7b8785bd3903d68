#pragma once
// The interpreter's view of the script core: the tables, the root context, the token readers
// and the command table, behind a few plain functions.
#include <cstdint>
#include <string>
#include <string_view>

struct ScriptContext;
struct ScriptNode;
class ScriptList;

namespace script_access {

ScriptContext& Root();
ScriptList& RootVars();
ScriptList& Stack();
ScriptList& Lines();
ScriptList& Labels();
ScriptList& LocalLabels();
ScriptList& Macros();
ScriptList& Consts();
ScriptList& Globals();
ScriptList& ReadMarks();

// The 64 KB message buffer and its size.
char* MessageBuffer();
size_t MessageBufferSize();

// Context fields whose shape the core owns.
ScriptContext* Child(ScriptContext* ctx);
// Frees the child chain below ctx.
void FreeChild(ScriptContext* ctx);
// A new macro call below ctx running the body list; returns the new context.
ScriptContext* StartMacro(ScriptContext* ctx, ScriptNode* macro);
// The first body line of a macro context that has not run a line yet, else null.
ScriptNode* PendingBody(ScriptContext* ctx);
void ClearPendingBody(ScriptContext* ctx);
// The list the context's lines stand in (the file's lines, or the macro body).
ScriptList* LineList(ScriptContext* ctx);
bool IsRoot(const ScriptContext* ctx);

// The file name of the root context.
std::string_view File();
void SetFile(std::string_view name);

// Loads a script and positions the root context after the label line.
void Load(std::string_view file, std::string_view label);
// Collects the position labels of the section from line n on (until the next "::" line).
void CollectLocalLabels(int32_t fromLine);

// Token readers: each moves the cursor past what it takes.
std::string ReadToken(const char*& p);
std::string ReadOperator(const char*& p);
// The body of a literal whose opening quote the caller stepped over.
std::string ReadStringLiteral(const char*& p);
std::string ReadNumberText(const char*& p);
int32_t TextToInt(std::string_view text);
float TextToFloat(std::string_view text);
int32_t EvalIntExpr(const char*& p);
bool EvalCondition(const char*& p);
int FindOperator(std::string_view op);
// Integer power as the expressions compute it.
int32_t IntPower(int32_t base, int32_t exponent);

// Command table: the number of the word at the cursor (-1 none); yield set for words that end
// the turn. Commands 0 to 127 read the raw text at the message buffer; 128 and above get
// their arguments parsed from the cursor.
int ReadCommandWord(const char*& p, std::string* word, bool* yield);
void SetCommandIndex(int index);
void RunCommand(int index);
void ParseArgs(const char*& p);

}  // namespace script_access
