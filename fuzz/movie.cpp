// Opens the input as a movie through the FFmpeg back end and reads it as the player does: a
// few pictures peeked, converted and dropped, sound decoded ahead and taken, a seek to the
// start and more pictures.
#include <vector>

#include "platform/ffmpeg/FfmpegMovie.h"
#include "support/FuzzInput.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static testing_support::FuzzInput input;
    static platform::FfmpegMovieOpener opener;
    input.Next(data, size);
    // A small output picture keeps each conversion cheap.
    auto movie = opener.Open(input.file.OpenRead("input.mpg"), {64, 48});
    if (!movie) return 0;
    std::vector<uint8_t> pixels(64 * 48 * 4);
    std::vector<int16_t> pcm;
    for (int pass = 0; pass < 2; ++pass) {
        for (int i = 0; i < 8; ++i) {
            int64_t pts = 0, next = 0;
            if (movie->PeekFrame(pts) != platform::MovieRead::Frame) break;
            if (movie->PeekFrame(next, 1) == platform::MovieRead::Frame && i % 2) movie->DropFrame();
            else movie->ConvertFrame(pixels.data(), 64 * 4);
            movie->FillAudio(4410);
            pcm.clear();
            movie->TakeAudio(pcm, 4410);
        }
        movie->Seek(0);
    }
    return 0;
}
