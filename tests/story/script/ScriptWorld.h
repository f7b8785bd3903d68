#pragma once
// A game folder in memory and the headless runner over it.
#include <string>
#include <string_view>
#include <vector>

#include "ScriptRunner.h"
#include "support/ScriptScope.h"
#include "support/ServicesScope.h"

namespace interp_test {

class ScriptWorld {
public:

    // Adds txt\NAME.TXT from UTF-8 lines ('\n' becomes CR LF).
    void Script(std::string_view name, std::string_view utf8);
    tools::ScriptRunResult Run(std::vector<int> choices = {}, uint64_t maxSteps = 100000);

    // "TYPE VALUE" of a variable or global in the final listing, "<none>" when absent.
    std::string Var(std::string_view name) const;
    std::string Global(std::string_view name) const;
    // The texts of the boxes shown ("CAPTION: TEXT").
    std::vector<std::string> Boxes() const;
    bool SawBox(std::string_view fragment) const;
    const std::vector<std::string>& Lines() const { return m_lines; }

    testing_support::ServicesScope scope;
    testing_support::ScriptScope engine;

private:
    std::string Find(std::string_view prefix) const;
    std::vector<std::string> m_lines;
};

}  // namespace interp_test
