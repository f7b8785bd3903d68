// Runs a game folder's script headless and prints its message boxes and final variables:
//   ixa-script GAME_FOLDER [--choices 0,1,...] [--max-steps N]
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "ScriptRunner.h"
#include "ToolServices.h"

// Returns 2 when the arguments or the folder are unusable and 0 once the run has ended.
int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: ixa-script GAME_FOLDER [--choices 0,1,...] [--max-steps N]\n");
        return 2;
    }
    tools::ScriptRunOptions options;
    options.forwardBoxes = false;
    for (int i = 2; i < argc; ++i) {
        std::string a = argv[i];
        // An option given last without its value fails this test and ends up reported as unknown.
        if (a == "--choices" && i + 1 < argc) {
            std::string list = argv[++i];
            size_t pos = 0;
            // Splits at commas and skips empty items, so "0,,2" gives 0 and 2. The <= lets the
            // pass after a trailing comma run with an empty item and leave by the break.
            while (pos <= list.size()) {
                size_t comma = list.find(',', pos);
                std::string item = list.substr(pos, comma == std::string::npos ? std::string::npos : comma - pos);
                // atoi turns text that is not a number into 0, so it counts as choice 0.
                if (!item.empty()) options.choices.push_back(std::atoi(item.c_str()));
                if (comma == std::string::npos) break;
                pos = comma + 1;
            }
        } else if (a == "--max-steps" && i + 1 < argc) {
            options.maxSteps = std::strtoull(argv[++i], nullptr, 10);
        } else {
            std::fprintf(stderr, "ixa-script: unknown option %s\n", a.c_str());
            return 2;
        }
    }
    std::filesystem::path folder = argv[1];
    if (!std::filesystem::is_directory(folder)) {
        std::fprintf(stderr, "ixa-script: %s is not a folder\n", argv[1]);
        return 2;
    }
    tools::ToolServices services(folder);
    // A string_view need not end in a null, hence the explicit length.
    auto print = [](std::string_view line) { std::printf("%.*s\n", static_cast<int>(line.size()), line.data()); };
    tools::RunScriptHeadless(options, print);
    return 0;
}
