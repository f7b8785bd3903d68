#pragma once

namespace platform {

class IClock;
class IMessageBox;
class IFileSystem;
class IInput;
class IDisplay;
class IAudioDevice;
class ITextInput;
class IFontEngine;
class IMovieOpener;
class IClipboard;

// The platform services the engine reaches. src/app sets the real ones once;
// each test fixture sets its fakes. A service a subsystem does not use may stay unset.
struct Services {
    IClock* clock = nullptr;
    IMessageBox* messageBox = nullptr;
    IFileSystem* fileSystem = nullptr;
    IInput* input = nullptr;
    IDisplay* display = nullptr;
    IAudioDevice* audio = nullptr;
    ITextInput* textInput = nullptr;
    IFontEngine* fonts = nullptr;
    IMovieOpener* movies = nullptr;
    IClipboard* clipboard = nullptr;
};

Services& GetServices();
void SetServices(const Services& s);

// Shortcuts for the services every subsystem uses; each aborts when the service is unset.
IClock& Clock();
IMessageBox& MessageBox();
IFileSystem& FileSystem();

}  // namespace platform
