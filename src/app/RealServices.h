/*
 * Holds one concrete implementation of each platform service by value and hands them out as a
 * table of plain pointers. The object owns the services, so it must outlive each table that Get
 * has returned.
 */
#pragma once
#include <filesystem>

#include "platform/Services.h"
#include "platform/SteadyClock.h"
#include "platform/ffmpeg/FfmpegMovie.h"
#include "platform/freetype/FreeTypeFontEngine.h"
#include "platform/posix/PosixFileSystem.h"
#include "platform/sdl/SdlAudioDevice.h"
#include "platform/sdl/SdlClipboard.h"
#include "platform/sdl/SdlDisplay.h"
#include "platform/sdl/SdlInput.h"
#include "platform/sdl/SdlMessageBox.h"
#include "platform/sdl/SdlTextInput.h"

// The real platform services of the program over one game folder.
class RealServices {
public:
    // Members are built in the order of their declaration, so display must stay declared above
    // input and textInput, which receive it here.
    explicit RealServices(const std::filesystem::path& gameFolder) : files(gameFolder), input(display), textInput(display) {}
    RealServices(const RealServices&) = delete;
    RealServices& operator=(const RealServices&) = delete;

    // The registry entry pointing at these services.
    platform::Services Get() {
        // The table owns nothing: each entry points into this object, which is also why copying is
        // forbidden.
        platform::Services s;
        s.clock = &clock;
        s.messageBox = &boxes;
        s.fileSystem = &files;
        s.display = &display;
        s.input = &input;
        s.audio = &audio;
        s.textInput = &textInput;
        s.fonts = &fonts;
        s.movies = &movies;
        s.clipboard = &clipboard;
        return s;
    }

    platform::SteadyClock clock;
    platform::SdlMessageBox boxes;
    platform::PosixFileSystem files;
    platform::SdlDisplay display;
    platform::SdlInput input;
    platform::SdlTextInput textInput;
    platform::SdlAudioDevice audio;
    platform::FreeTypeFontEngine fonts;
    platform::FfmpegMovieOpener movies;
    platform::SdlClipboard clipboard;
};
