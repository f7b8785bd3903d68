#include "platform/ffmpeg/FfmpegLibrary.h"

#include <dlfcn.h>

#include <cstdio>
#include <memory>
#include <string>

namespace platform {

namespace {

struct CloseLibrary {
    void operator()(void* handle) const { ::dlclose(handle); }
};
using LibraryHandle = std::unique_ptr<void, CloseLibrary>;

// The libraries by the major versions the back end was built against, in the order they
// depend on each other.
struct Libraries {
    LibraryHandle avutil, swresample, swscale, avcodec, avformat;
};

LibraryHandle Open(const char* name, int major) {
    const std::string file = std::string("lib") + name + ".so." + std::to_string(major);
    // Never unloaded, even when the handles close at exit: the libraries' own globals still hold
    // what they allocated, and their exit handlers may still run.
    LibraryHandle h(::dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE));
    if (!h) std::fprintf(stderr, "ixa: movies: %s\n", ::dlerror());
    return h;
}

struct Loaded {
    Libraries libs;
    FfmpegApi api;
    bool ok = false;

    Loaded() {
        libs.avutil = Open("avutil", LIBAVUTIL_VERSION_MAJOR);
        libs.swresample = Open("swresample", LIBSWRESAMPLE_VERSION_MAJOR);
        libs.swscale = Open("swscale", LIBSWSCALE_VERSION_MAJOR);
        libs.avcodec = Open("avcodec", LIBAVCODEC_VERSION_MAJOR);
        libs.avformat = Open("avformat", LIBAVFORMAT_VERSION_MAJOR);
        if (!libs.avutil || !libs.swresample || !libs.swscale || !libs.avcodec || !libs.avformat) return;
        ok = true;
#define IXA_FFMPEG_BIND(lib, name)                                                              \
    api.name = reinterpret_cast<decltype(api.name)>(::dlsym(libs.lib.get(), #name));           \
    if (!api.name) {                                                                            \
        std::fprintf(stderr, "ixa: movies: lib%s has no %s\n", #lib, #name);                   \
        ok = false;                                                                             \
    }
        IXA_FFMPEG_FUNCTIONS(IXA_FFMPEG_BIND)
#undef IXA_FFMPEG_BIND
    }
};

}  // namespace

const FfmpegApi* Ffmpeg() {
    static const Loaded loaded;
    return loaded.ok ? &loaded.api : nullptr;
}

}  // namespace platform
