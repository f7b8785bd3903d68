#pragma once
#include <string_view>

namespace platform {

// The installed face a Windows face name stands for when no face of that name is installed:
// Mincho faces ("ＭＳ 明朝", "MS Mincho", ...) take IPA Mincho, everything else IPA Gothic.
// The name is UTF-8; the result is a fontconfig family name.
std::string_view FallbackFamilyFor(std::string_view faceUtf8);

}  // namespace platform
