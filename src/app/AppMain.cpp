/*
 * Turns the command line into a game folder, then runs the application object on platform services
 * bound to that folder. The services live on the stack of AppMain and are registered globally by
 * pointer, so registration brackets their use on both paths.
 */
#include "app/AppMain.h"

#include <cstdio>
#include <filesystem>
#include <system_error>

#include "app/AppBase.h"
#include "app/IxaBase.h"
#include "app/RealServices.h"
#include "platform/MessageBox.h"
#include "platform/Services.h"
#include "platform/TextCodec.h"
#include "platform/TerminationSignals.h"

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
    // Without a readable /proc link the folder is derived from argv[0], taken relative to the
    // current directory.
    if (ec) self = fs::absolute(argv0, ec);
    return self.parent_path();
}
}  // namespace

int AppMain(int argc, char** argv) {
    if (argc > 2) {
        std::fprintf(stderr, "usage: %s [GAME_FOLDER]\n", argv[0]);
        return 2;
    }
    platform::InstallTerminationSignals();
    fs::path game = argc == 2 ? fs::path(argv[1]) : ExecutableFolder(argv[0]);
    std::error_code ec;
    // With the error code passed, a missing or unreadable path yields false here instead of an
    // exception.
    if (!fs::is_directory(game, ec)) {
        // A player who started the program from the desktop sees no terminal: a box of its own
        // says it.
        platform::SdlDisplay display;
        platform::FreeTypeFontEngine fonts;
        platform::SdlMessageBox box;
        platform::Services s;
        s.display = &display;
        s.fonts = &fonts;
        s.messageBox = &box;
        platform::SetServices(s);
        box.Show("IXA", platform::Utf8ToCp932("ゲームのフォルダが見つかりません。\n" + game.string()),
                 platform::MB_OK | platform::MB_ICONEXCLAMATION);
        // The registered pointers lead to locals of this block, so they are withdrawn before those
        // are destroyed.
        platform::SetServices({});
        return 2;
    }
    game = fs::canonical(game, ec);

    RealServices services(game);
    platform::SetServices(services.Get());
    int rc = RunProgram();
    platform::SetServices({});
    return rc;
}
