/*
 * Builds a disk path by appending the engine path's components, converted to UTF-8, to the game
 * folder, or to "/" for an absolute path.
 */
#include "platform/FileSystem.h"

#include "platform/PathSplit.h"
#include "platform/TextCodec.h"

namespace platform {

std::filesystem::path IFileSystem::NativePath(std::string_view enginePath) const {
    bool absolute = false;
    std::filesystem::path p = GameFolder();
    const auto parts = SplitEnginePath(enginePath, &absolute);
    if (absolute) p = "/";
    for (const std::string& part : parts) p /= Cp932ToUtf8(part);
    return p;
}

}  // namespace platform
