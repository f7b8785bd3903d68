#include "app/AppMain.h"

#include <cstdio>
#include <filesystem>
#include <system_error>

#include "app/AppBase.h"
#include "app/IxaBase.h"
#include "platform/Services.h"
#include "platform/SteadyClock.h"
#include "platform/freetype/FreeTypeFontEngine.h"
#include "platform/posix/PosixFileSystem.h"
#include "platform/sdl/SdlAudioDevice.h"
#include "platform/sdl/SdlDisplay.h"
#include "platform/sdl/SdlInput.h"
#include "platform/sdl/SdlMessageBox.h"

namespace fs = std::filesystem;

int RunProgram() {
    if (g_App.Init() == 1) g_App.Ixa()->Run();
    g_App.Term();
    return 0;
}

namespace {
fs::path ExecutableFolder(const char* argv0) {
    std::error_code ec;
    fs::path self = fs::read_symlink("/proc/self/exe", ec);
    if (ec) self = fs::absolute(argv0, ec);
    return self.parent_path();
}
}  // namespace

int AppMain(int argc, char** argv) {
    if (argc > 2) {
        std::fprintf(stderr, "usage: %s [GAME_FOLDER]\n", argv[0]);
        return 2;
    }
    fs::path game = argc == 2 ? fs::path(argv[1]) : ExecutableFolder(argv[0]);
    std::error_code ec;
    if (!fs::is_directory(game, ec)) {
        std::fprintf(stderr, "ixa: not a game folder: %s\n", game.c_str());
        return 2;
    }
    game = fs::canonical(game, ec);

    platform::SteadyClock clock;
    platform::SdlMessageBox boxes;
    platform::PosixFileSystem files(game);
    platform::SdlDisplay display;
    platform::SdlInput input(display);
    platform::FreeTypeFontEngine fonts;
    platform::SdlAudioDevice audio;
    platform::Services s;
    s.clock = &clock;
    s.messageBox = &boxes;
    s.fileSystem = &files;
    s.display = &display;
    s.input = &input;
    s.fonts = &fonts;
    s.audio = &audio;
    platform::SetServices(s);
    int rc = RunProgram();
    platform::SetServices({});
    return rc;
}
