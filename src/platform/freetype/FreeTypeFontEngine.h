#pragma once
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>

#include "platform/FontEngine.h"

namespace platform {

// Fonts from fontconfig and FreeType. A face name is looked up as an installed family first;
// a Windows name that is not installed maps to IPA Mincho or IPA Gothic, and when those are
// missing too, to whatever Japanese face fontconfig offers.
class FreeTypeFontEngine final : public IFontEngine {
public:
    FreeTypeFontEngine();
    ~FreeTypeFontEngine() override;
    FreeTypeFontEngine(const FreeTypeFontEngine&) = delete;
    FreeTypeFontEngine& operator=(const FreeTypeFontEngine&) = delete;

    std::unique_ptr<IFont> CreateFont(const LOGFONT& lf) override;
    std::vector<FontFaceInfo> ListFaces() override;

    // Where a face name (Shift-JIS) resolves to; path is empty when nothing was found.
    struct FaceFile {
        std::string path;
        int index = 0;
        std::string family;  // the family fontconfig reports first, UTF-8
    };
    FaceFile ResolveFace(std::string_view faceSjis);

    struct Shared;  // the FreeType library and the text converter, shared with the fonts

private:
    std::shared_ptr<Shared> m_shared;
    std::unordered_map<std::string, FaceFile> m_resolved;
};

}  // namespace platform
