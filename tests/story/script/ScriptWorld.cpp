/*
 * Puts scripts into an in-memory file service, runs them headless and answers questions from the
 * lines the runner reports. The queries search the lines of the latest run, so Script comes first,
 * then Run, then the queries.
 */
#include "story/script/ScriptWorld.h"

#include "story/script/CommandTable.h"
#include "story/script/Interpreter.h"
#include "story/script/ReadMarks.h"
#include "story/script/ScriptModes.h"
#include "story/script/ScriptTables.h"
#include "story/script/ScriptTick.h"
#include "story/script/StorySeams.h"
#include "story/script/WaitState.h"

namespace interp_test {

void ScriptWorld::Script(std::string_view name, std::string_view utf8) {
    std::string text;
    // Expects bare '\n' in the input; a "\r\n" would become "\r\r\n".
    for (char c : utf8) {
        if (c == '\n') text += "\r\n";
        else text += c;
    }
    scope.files.AddFile("txt/" + std::string(name) + ".TXT", testing_support::Sj(text));
}

tools::ScriptRunResult ScriptWorld::Run(std::vector<int> choices, uint64_t maxSteps) {
    // Drops the previous run's lines, or Find would return its older values first.
    m_lines.clear();
    tools::ScriptRunOptions options;
    options.choices = std::move(choices);
    options.maxSteps = maxSteps;
    return tools::RunScriptHeadless(options, [this](std::string_view line) { m_lines.emplace_back(line); });
}

std::string ScriptWorld::Find(std::string_view prefix) const {
    for (const auto& l : m_lines)
        if (l.rfind(prefix, 0) == 0) return l.substr(prefix.size());
    return "<none>";
}

// The blank after the name keeps "a" from matching a variable called "ab".
std::string ScriptWorld::Var(std::string_view name) const { return Find("var " + std::string(name) + " "); }
std::string ScriptWorld::Global(std::string_view name) const { return Find("global " + std::string(name) + " "); }

std::vector<std::string> ScriptWorld::Boxes() const {
    std::vector<std::string> out;
    for (const auto& l : m_lines)
        if (l.rfind("box ", 0) == 0) out.push_back(l.substr(4));
    return out;
}

bool ScriptWorld::SawBox(std::string_view fragment) const {
    for (const auto& b : Boxes())
        if (b.find(fragment) != std::string::npos) return true;
    return false;
}

}  // namespace interp_test
