#pragma once
#include <cstdint>
#include <string>

namespace tools {

// A small movie for tests and the demo game: each frame one known colour with a light square
// crossing its lower part, and with sound a known tone. ".avi" files get MPEG-4 pictures and
// PCM sound, every other name MPEG-1 pictures and MPEG audio layer II in an MPEG stream.
struct MovieSpec {
    int frames = 30;
    int width = 320;
    int height = 180;
    int fps = 30;
    bool sound = false;
    int soundChannels = 2;  // 1 or 2
    int soundRate = 44100;  // an MPEG movie's sound takes the rates of MPEG audio only
    bool h264 = false;      // the picture in H.264 (libx264) instead of MPEG-1 or MPEG-4 Part 2
};

inline constexpr int kMovieToneHz = 1000;
inline constexpr int kMovieToneAmplitude = 8192;  // of 32767

// The colour of frame i (0x00RRGGBB); the colours repeat every eight frames.
uint32_t MovieFrameColour(int frame);
// The square's rectangle in frame i: it never reaches the upper half of the picture.
void MovieSquare(const MovieSpec& spec, int frame, int& x, int& y, int& w, int& h);

// Writes the movie; false with a reason in error.
bool WriteMovie(const std::string& path, const MovieSpec& spec, std::string& error);

}  // namespace tools
