#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

// The most a script text may hold, plain or unpacked; larger files are read up to it.
inline constexpr size_t kScriptMaxBytes = 235931648;

// Loads a script by its bare name: "txt\<name>.TXT" (plain), then "SCR\<name>.scr" (packed),
// then the entry "<name>.SCR" of the scripts archive; without any of them a message and the
// built-in text. Builds the line, label and position-label tables (macros accumulate) and
// leaves the root context on the line after the label (null means "START"): m_nLine is the
// label's line + 1 and m_pNode that line's node, which the interpreter's step passes before
// it executes, so a caller that wants the line right after the label executed first steps
// back one line. A missing label shows a message and enters the built-in text at "START".
// m_szFile is the caller's to set. Returns 1.
int LoadScript(const char* file, const char* label);

// What follows a script that could not be loaded (its file or its label missing), after the
// message: the program installs the end of the game in order, and the interpreter stops
// (g_bScriptHalted). Without a handler (the story alone, in tools and tests) the built-in text
// runs. An empty function removes the handler.
void SetScriptMissingHandler(std::function<void()> handler);

// Reads the script as LoadScript would without touching any table: true when it is found, holds
// the label and a logical line of that number, whose stored text goes to lineText.
bool FindScriptLine(const char* file, const char* label, int32_t lineNumber, std::string* lineText);

// Defines one macro from the logical lines after the cursor, up to and including the first
// line that begins with "^endm". A name that is a command or is taken is refused with a
// message (an identical second definition is accepted silently); the body is passed over.
void DefineMacro(std::string_view nameText, const char** cursor);

// The built-in text that replaces a missing script.
inline constexpr char kBuiltinScript[] = "::START\r\n^ret\r\n::END\r\n";
