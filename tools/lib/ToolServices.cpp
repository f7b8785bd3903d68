/*
 * Installs a file system rooted at a folder, a steady clock and stderr message boxes as the global
 * platform services for as long as a ToolServices object lives.
 */
#include "ToolServices.h"

#include <cstdio>

#include "platform/Services.h"
#include "platform/TextCodec.h"

namespace tools {

class ToolServices::StderrBoxes final : public platform::IMessageBox {
public:
    int Show(std::string_view captionSjis, std::string_view textSjis, unsigned) override {
        std::fprintf(stderr, "box %s: %s\n", platform::Cp932ToUtf8(captionSjis).c_str(),
                     platform::Cp932ToUtf8(textSjis).c_str());
        return platform::IDOK;
    }
};

ToolServices::ToolServices(const std::filesystem::path& root)
    : m_fs(std::make_unique<platform::PosixFileSystem>(root)), m_boxes(std::make_unique<StderrBoxes>()) {
    platform::Services s = platform::GetServices();
    s.clock = &m_clock;
    s.messageBox = m_boxes.get();
    s.fileSystem = m_fs.get();
    platform::SetServices(s);
}

// Runs before the members are destroyed, so the global services never point at a dead clock, box
// or file system.
ToolServices::~ToolServices() { platform::SetServices({}); }

std::string ToolServices::EnginePath(const std::filesystem::path& native) {
    // A relative path is resolved against the process's working directory, not the root given to
    // the constructor.
    return platform::Utf8ToCp932(std::filesystem::absolute(native).string());
}

}  // namespace tools
