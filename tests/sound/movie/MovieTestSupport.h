#pragma once
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "FileIo.h"
#include "MovieWriter.h"
#include "modes/ModeTestSupport.h"
#include "platform/DirectDrawMgr.h"
#include "platform/ffmpeg/FfmpegMovie.h"
#include "savedata/Settings.h"
#include "support/SoundScope.h"

namespace movie_test {

// The bytes of a movie made by the movie tool's writer (name's extension picks the kind).
inline std::vector<std::byte> MakeMovie(const std::string& name, const tools::MovieSpec& spec) {
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("ixa-movie-test-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    const std::filesystem::path path = dir / name;
    std::string error;
    if (!tools::WriteMovie(path.string(), spec, error)) return {};
    auto bytes = tools::ReadFileBytes(path);
    std::error_code ec;
    std::filesystem::remove(path, ec);
    std::filesystem::remove(dir, ec);  // only once empty: another movie of this process may be in it
    return bytes ? *bytes : std::vector<std::byte>{};
}

// 0x00RRGGBB of a 32-bit B, G, R, A pixel.
inline uint32_t Rgb(const uint8_t* p) { return static_cast<uint32_t>(p[2]) << 16 | p[1] << 8 | p[0]; }

// Equal within the few levels a coded movie's colour moves.
inline bool NearColour(uint32_t a, uint32_t b, int tolerance = 8) {
    for (int s = 0; s < 24; s += 8) {
        const int d = static_cast<int>((a >> s) & 0xFF) - static_cast<int>((b >> s) & 0xFF);
        if (d < -tolerance || d > tolerance) return false;
    }
    return true;
}

// Which of the tool's frame colours the pixel shows (-1: none).
inline int FrameOfColour(uint32_t rgb) {
    for (int i = 0; i < 8; ++i)
        if (NearColour(rgb, tools::MovieFrameColour(i))) return i;
    return -1;
}

// A mode's window and screen with the movie back end, the movie surface and presenting: what
// the player and the movie screen need, with the settings at their defaults.
class MovieFixture : public testing_support::ModeFixture {
public:
    MovieFixture() {
        platform::Services s = platform::GetServices();
        s.movies = &opener;
        platform::SetServices(s);
        scope.display.open = true;  // the window the pictures are presented in
        ddraw.Create(&display);
        display.SetDirectDrawMgr(&ddraw);
        ResetSettings();
    }
    ~MovieFixture() { ResetSettings(); }

    testing_support::SoundScope engine;
    platform::FfmpegMovieOpener opener;
    platform::CDirectDrawMgr ddraw;
};

}  // namespace movie_test
