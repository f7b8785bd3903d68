#pragma once
#include <string>
#include <string_view>

// The single-instance rule: a lock file in a private folder of the user, held with flock for
// the whole run. The lock goes with the process, so a crashed copy never blocks the next start.
// The folder is $XDG_RUNTIME_DIR, else (missing, not a folder, not writable, something else in
// the lock's place) ${TMPDIR:-/tmp}/ixa-<uid>; where neither serves, the program runs without the
// lock. Every such step is said on stderr, so the program never ends without a word over it.
class CSingleInstance {
public:
    CSingleInstance() = default;
    ~CSingleInstance() { Release(); }
    CSingleInstance(const CSingleInstance&) = delete;
    CSingleInstance& operator=(const CSingleInstance&) = delete;

    // False only when another copy holds the lock of that name (the caller ends silently);
    // true when this process holds it now, or runs without one (Held() tells).
    bool Acquire(std::string_view name);
    void Release();
    bool Held() const { return m_fd >= 0; }
    // The lock file held (empty without one).
    const std::string& Path() const { return m_path; }

private:
    int m_fd = -1;
    std::string m_path;
};
