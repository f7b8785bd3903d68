// ixa-movie: writes small movies for tests and the demo game.
//   ixa-movie make OUT --frames N --size WxH [--sound]
// OUT ending in ".avi" gets an AVI file (MPEG-4 pictures, PCM sound), any other name an MPEG
// stream (MPEG-1 pictures, MPEG audio layer II). Frame i shows colour i mod 8 of the tool's
// table with a light square crossing its lower part; the sound is a 1 kHz tone.
#include <cstdio>
#include <string>
#include <vector>

#include "MovieWriter.h"

namespace {
int Fail(const std::string& msg) {
    std::fprintf(stderr, "ixa-movie: %s\n", msg.c_str());
    return 1;
}
}  // namespace

int main(int argc, char** argv) {
    const std::vector<std::string> args(argv + 1, argv + argc);
    const char* usage = "usage: ixa-movie make OUT --frames N --size WxH [--sound]";
    if (args.size() < 2 || args[0] != "make") return Fail(usage);
    tools::MovieSpec spec;
    for (size_t i = 2; i < args.size(); ++i) {
        if (args[i] == "--sound") {
            spec.sound = true;
        } else if (args[i] == "--frames" && i + 1 < args.size()) {
            spec.frames = std::atoi(args[++i].c_str());
        } else if (args[i] == "--size" && i + 1 < args.size()) {
            if (std::sscanf(args[++i].c_str(), "%dx%d", &spec.width, &spec.height) != 2) return Fail(usage);
        } else {
            return Fail(usage);
        }
    }
    std::string error;
    if (!tools::WriteMovie(args[1], spec, error)) return Fail(error);
    return 0;
}
