#pragma once
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "app/AppBase.h"
#include "platform/Services.h"
#include "platform/posix/PosixFileSystem.h"
#include "support/BuildOutput.h"
#include "support/DisplayScope.h"
#include "support/FakeFontEngine.h"
#include "support/PlayerInput.h"

namespace testing_support {

// The demo game the build assembled, copied into a folder of the test's own and played on the
// fake display, clock, player and fonts at a 1920x1080 desktop. The test starts the program
// (g_App.Init); the end shuts it down and removes the folder.
class DemoGameTest : public ::testing::Test {
protected:
    // The folder is named after the tag and the process; `more` adds the test's own services
    // before they are set.
    void OpenDemoGame(std::string_view tag, const std::function<void(platform::Services&)>& more = nullptr) {
        root = std::filesystem::temp_directory_path() / ("ixa-" + std::string(tag) + "-" + std::to_string(::getpid()));
        game = CopyDemoGame(root);
        ASSERT_FALSE(game.empty()) << "the build assembles the demo game in " << BuiltGameFolder();
        files.emplace(game);
        scope.UseFileSystem(&*files);
        platform::Services s = platform::GetServices();
        s.input = &input;
        s.fonts = &fonts;
        if (more) more(s);
        platform::SetServices(s);
        scope.display.desktop = {1920, 1080};
    }
    void TearDown() override {
        input.watcher = nullptr;
        g_App.Term();
        std::filesystem::remove_all(root);
    }

    std::filesystem::path root, game;
    DisplayScope scope;
    std::optional<platform::PosixFileSystem> files;
    PlayerInput input{scope.clock};
    FakeFontEngine fonts;
};

}  // namespace testing_support
