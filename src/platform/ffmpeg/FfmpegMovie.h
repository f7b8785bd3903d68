#pragma once
#include "platform/MovieDecoder.h"

namespace platform {

// Movies through libavformat, libavcodec, libswscale and libswresample, read from the game's
// files through the file system service.
class FfmpegMovieOpener final : public IMovieOpener {
public:
    std::unique_ptr<IMovieDecoder> Open(std::unique_ptr<IFile> file, Size output) override;
};

}  // namespace platform
