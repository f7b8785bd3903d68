#pragma once
// Shared set-up of the glyph renderer tests: a font engine installed and the renderer created,
// and a LOGFONT of a face given in UTF-8.
#include <algorithm>
#include <cstring>
#include <string>
#include <string_view>

#include "graphics/CAntiFont.h"
#include "platform/FontEngine.h"
#include "platform/Services.h"
#include "support/ServicesScope.h"

namespace antifont_test {

inline void InstallEngineAndCreate(platform::IFontEngine* engine) {
    platform::Services s = platform::GetServices();
    s.fonts = engine;
    platform::SetServices(s);
    CAntiFont::StaticInit();
    CAntiFont::Create();
}

inline platform::LOGFONT Font(int height, std::string_view faceUtf8) {
    platform::LOGFONT lf;
    lf.lfHeight = height;
    lf.lfWeight = platform::FW_NORMAL;
    lf.lfCharSet = platform::SHIFTJIS_CHARSET;
    std::string face = testing_support::Sj(faceUtf8);
    std::memcpy(lf.lfFaceName, face.data(), std::min(face.size(), sizeof lf.lfFaceName - 1));
    return lf;
}

}  // namespace antifont_test
