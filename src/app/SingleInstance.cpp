#include "app/SingleInstance.h"

#include <fcntl.h>
#include <pthread.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {
// The descriptor of the held lock, for the fork handler.
std::atomic<int> s_heldFd{-1};

// A forked child drops its copy of the lock at once: a flock lock lives while any copy of its
// descriptor is open, and a child left behind must never keep the next start out. Executed
// children lose it through close-on-exec.
void DropLockInChild() {
    const int fd = s_heldFd.load();
    if (fd >= 0) ::close(fd);
}

enum class Outcome { Held, TakenByAnother, Failed };

struct Attempt {
    Outcome outcome = Outcome::Failed;
    int fd = -1;
    std::string why;
};

Attempt TryLock(const std::string& path) {
    Attempt a;
    // Never through a link: in a shared folder a link could point the lock anywhere.
    const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK, 0600);
    if (fd < 0) {
        a.why = errno == ELOOP ? "a link is in the lock's place" : std::strerror(errno);
        return a;
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        a.why = "something other than a file is in the lock's place";
        return a;
    }
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        const int err = errno;
        ::close(fd);
        if (err == EWOULDBLOCK) {
            a.outcome = Outcome::TakenByAnother;
            return a;
        }
        a.why = std::strerror(err);
        return a;
    }
    a.outcome = Outcome::Held;
    a.fd = fd;
    return a;
}

// The fallback folder in the temporary folder: made when missing, used only while it is the
// user's own folder that nobody else may enter (anybody can make names in /tmp).
bool PrivateTmpFolder(const std::string& dir, std::string* why) {
    if (::mkdir(dir.c_str(), 0700) != 0 && errno != EEXIST) {
        *why = std::strerror(errno);
        return false;
    }
    struct stat st {};
    if (::lstat(dir.c_str(), &st) != 0) {
        *why = std::strerror(errno);
        return false;
    }
    if (!S_ISDIR(st.st_mode) || st.st_uid != ::getuid() || (st.st_mode & 077) != 0) {
        *why = "not a private folder of this user";
        return false;
    }
    return true;
}

}  // namespace

bool CSingleInstance::Acquire(std::string_view name) {
    Release();
    const std::string file = "/" + std::string(name) + "-" + std::to_string(::getuid()) + ".lock";
    struct Place {
        std::string label, dir, why;
    };
    std::vector<Place> tried;
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    const char* tmpdir = std::getenv("TMPDIR");
    const std::string tmp = std::string(tmpdir && tmpdir[0] == '/' ? tmpdir : "/tmp") + "/ixa-" + std::to_string(::getuid());
    for (int i = 0; i < 2; ++i) {
        Place place;
        if (i == 0) {
            place.label = "$XDG_RUNTIME_DIR";
            if (!runtime || runtime[0] != '/') {
                place.why = runtime && *runtime ? "not an absolute path" : "not set";
                tried.push_back(place);
                continue;
            }
            place.dir = runtime;
        } else {
            place.dir = place.label = tmp;
            if (!PrivateTmpFolder(tmp, &place.why)) {
                tried.push_back(place);
                continue;
            }
        }
        Attempt a = TryLock(place.dir + file);
        if (a.outcome == Outcome::TakenByAnother) return false;
        if (a.outcome == Outcome::Held) {
            static const bool registered = ::pthread_atfork(nullptr, nullptr, &DropLockInChild) == 0;
            (void)registered;
            m_fd = a.fd;
            m_path = place.dir + file;
            s_heldFd = m_fd;
            if (!tried.empty())
                std::fprintf(stderr, "ixa: the single-instance lock cannot be made in %s (%s); it is kept in %s\n",
                             tried[0].label.c_str(), tried[0].why.c_str(), place.dir.c_str());
            return true;
        }
        place.why = a.why;
        tried.push_back(place);
    }
    std::fprintf(stderr,
                 "ixa: the single-instance lock cannot be made in %s (%s) nor in %s (%s); the game runs without it, "
                 "so a second copy is not kept out\n",
                 tried[0].label.c_str(), tried[0].why.c_str(), tried[1].label.c_str(), tried[1].why.c_str());
    return true;
}

void CSingleInstance::Release() {
    if (m_fd < 0) return;
    if (s_heldFd == m_fd) s_heldFd = -1;
    ::flock(m_fd, LOCK_UN);
    ::close(m_fd);
    m_fd = -1;
    m_path.clear();
}
