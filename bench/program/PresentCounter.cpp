// Loaded into the program by the whole-program benchmark (LD_PRELOAD): counts the frames the
// program shows (SDL_RenderPresent) into an 8-byte counter in the file IXA_PRESENT_COUNT names,
// which the benchmark reads while the program runs.
#include <SDL.h>
#include <dlfcn.h>
#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <atomic>
#include <cstdint>
#include <cstdlib>

namespace {

std::atomic<uint64_t>* Counter() {
    static std::atomic<uint64_t>* counter = [] () -> std::atomic<uint64_t>* {
        const char* path = std::getenv("IXA_PRESENT_COUNT");
        if (!path) return nullptr;
        const int fd = ::open(path, O_RDWR | O_CREAT | O_CLOEXEC, 0600);
        if (fd < 0) return nullptr;
        void* p = MAP_FAILED;
        if (::ftruncate(fd, sizeof(uint64_t)) == 0)
            p = ::mmap(nullptr, sizeof(uint64_t), PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
        ::close(fd);
        return p == MAP_FAILED ? nullptr : static_cast<std::atomic<uint64_t>*>(p);
    }();
    return counter;
}

}  // namespace

extern "C" void SDL_RenderPresent(SDL_Renderer* renderer) {
    using Fn = void (*)(SDL_Renderer*);
    static const Fn real = reinterpret_cast<Fn>(::dlsym(RTLD_NEXT, "SDL_RenderPresent"));
    if (auto* c = Counter()) c->fetch_add(1, std::memory_order_relaxed);
    if (real) real(renderer);
}
