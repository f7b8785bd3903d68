#pragma once
#include <filesystem>
#include <memory>

#include "platform/MessageBox.h"
#include "platform/SteadyClock.h"
#include "platform/posix/PosixFileSystem.h"

namespace tools {

// Real platform services for a command-line tool: the file system rooted at a folder, the
// steady clock, and message boxes printed to stderr.
class ToolServices {
public:
    explicit ToolServices(const std::filesystem::path& root);
    ~ToolServices();
    ToolServices(const ToolServices&) = delete;
    ToolServices& operator=(const ToolServices&) = delete;

    // An engine path (Shift-JIS) for a native path, so the engine's readers can open it.
    static std::string EnginePath(const std::filesystem::path& native);

private:
    class StderrBoxes;
    std::unique_ptr<platform::PosixFileSystem> m_fs;
    platform::SteadyClock m_clock;
    std::unique_ptr<platform::IMessageBox> m_boxes;
};

}  // namespace tools
