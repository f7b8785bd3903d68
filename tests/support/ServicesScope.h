#pragma once
#include <memory>

#include "platform/Services.h"
#include "support/FakeClock.h"
#include "support/FakeMessageBox.h"
#include "support/MemFileSystem.h"

namespace testing_support {

// Installs fake services for one test and puts the previous ones back afterwards.
// fs may be replaced by any IFileSystem (for example a PosixFileSystem over a temporary folder).
class ServicesScope {
public:
    ServicesScope() : m_saved(platform::GetServices()) { Install(); }
    ~ServicesScope() { platform::SetServices(m_saved); }
    ServicesScope(const ServicesScope&) = delete;
    ServicesScope& operator=(const ServicesScope&) = delete;

    void UseFileSystem(platform::IFileSystem* fs) {
        m_fsOverride = fs;
        Install();
    }

    FakeClock clock;
    FakeMessageBox boxes;
    MemFileSystem files;

private:
    void Install() {
        platform::Services s = platform::GetServices();
        s.clock = &clock;
        s.messageBox = &boxes;
        s.fileSystem = m_fsOverride ? m_fsOverride : &files;
        platform::SetServices(s);
    }
    platform::Services m_saved;
    platform::IFileSystem* m_fsOverride = nullptr;
};

// UTF-8 literal to Shift-JIS bytes.
std::string Sj(std::string_view utf8);

}  // namespace testing_support
