#include "app/SingleInstance.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <pthread.h>

#include <atomic>
#include <cstdlib>
#include <string>

namespace {
// The descriptor of the held lock, for the fork handler.
std::atomic<int> s_heldFd{-1};

// A forked child (SDL shows its message boxes from one) drops its copy of the lock at once:
// a flock lock lives while any copy of its descriptor is open, and a child left behind must
// never keep the next start out. Executed children lose it through close-on-exec.
void DropLockInChild() {
    const int fd = s_heldFd.load();
    if (fd >= 0) ::close(fd);
}
}  // namespace

bool CSingleInstance::Acquire(std::string_view name) {
    Release();
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    std::string dir = runtime && *runtime ? runtime : "/tmp";
    std::string path = dir + "/" + std::string(name) + "-" + std::to_string(::getuid()) + ".lock";
    int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0) return false;
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        ::close(fd);
        return false;
    }
    static const bool registered = ::pthread_atfork(nullptr, nullptr, &DropLockInChild) == 0;
    (void)registered;
    m_fd = fd;
    s_heldFd = fd;
    return true;
}

void CSingleInstance::Release() {
    if (m_fd < 0) return;
    if (s_heldFd == m_fd) s_heldFd = -1;
    ::flock(m_fd, LOCK_UN);
    ::close(m_fd);
    m_fd = -1;
}
