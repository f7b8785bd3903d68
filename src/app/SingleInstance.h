#pragma once
#include <string_view>

// The single-instance rule: a lock file in the user's runtime folder, held with flock for the
// whole run. The lock goes with the process, so a crashed copy never blocks the next start.
class CSingleInstance {
public:
    CSingleInstance() = default;
    ~CSingleInstance() { Release(); }
    CSingleInstance(const CSingleInstance&) = delete;
    CSingleInstance& operator=(const CSingleInstance&) = delete;

    // True when this process now holds the lock of that name.
    bool Acquire(std::string_view name);
    void Release();
    bool Held() const { return m_fd >= 0; }

private:
    int m_fd = -1;
};
