#pragma once
#include <string>
#include <string_view>

namespace platform {

// The installed face a Windows face name stands for when no face of that name is installed:
// Mincho faces ("ＭＳ 明朝", "MS Mincho", ...) take IPA Mincho, everything else IPA Gothic.
// The name is UTF-8; the result is a fontconfig family name.
std::string_view FallbackFamilyFor(std::string_view faceUtf8);

// A family name (UTF-8) with each kana followed by a voiced or semi-voiced sound mark (the
// combining U+3099/U+309A, or the spacing U+309B/U+309C that some fonts' names carry, as in
// "モトヤLシータ゛3等幅") written as the one composed kana ("モトヤLシーダ3等幅"). Everything else
// is kept as it is.
std::string ComposeKanaSoundMarks(std::string_view utf8);

}  // namespace platform
