#pragma once
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>

namespace testing_support {

// Where the build assembles the demo game and the tools (the test's own folder by default).
inline std::filesystem::path BuiltGameFolder() {
    const char* dir = std::getenv("IXA_TOOLS_DIR");
    return dir ? std::filesystem::path(dir) : std::filesystem::current_path() / "bin";
}

// A copy of the demo game in a folder of the test's own (the game writes save/ files), with a
// lock folder and a settings folder of its own, so parallel test programs never meet. Returns
// the game folder (root/game); empty when a file of the game is missing.
inline std::filesystem::path CopyDemoGame(const std::filesystem::path& root) {
    namespace fs = std::filesystem;
    fs::remove_all(root);
    const fs::path game = root / "game";
    fs::create_directories(game);
    fs::create_directories(game / "movie");
    for (const char* name : {"GRP.AOS", "SCR.AOS", "BGM.AOS", "SE.AOS", "CV.AOS", "setup.ini", "ending.avi", "movie/meteor.mpg"}) {
        std::error_code ec;
        fs::copy_file(BuiltGameFolder() / name, game / name, ec);
        if (ec) return {};
    }
    ::setenv("XDG_RUNTIME_DIR", root.c_str(), 1);
    ::setenv("XDG_CONFIG_HOME", (root / "config").c_str(), 1);
    return game;
}

// Runs one of the build's tools with the arguments; what it printed (stdout and stderr).
inline std::string RunBuiltTool(std::string_view tool, std::string_view args) {
    const std::string cmd = (BuiltGameFolder() / tool).string() + " " + std::string(args) + " 2>&1";
    std::string out;
    if (FILE* p = popen(cmd.c_str(), "r")) {
        char buf[4096];
        size_t n;
        while ((n = fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
        pclose(p);
    }
    return out;
}

}  // namespace testing_support
