#pragma once
#include <functional>
#include <memory>
#include <vector>

#include "platform/FontEngine.h"

namespace testing_support {

// A rasteriser for exact masks: every glyph is one filled rectangle. The em size is |lfHeight|.
// By default the ink fills the em square (half its width for one-byte codes), the ascent is
// em - em / 8 and the advance equals the ink's width.
class FakeFontEngine final : public platform::IFontEngine {
public:
    struct Box {
        int left = 0;     // pen to ink
        int top = 0;      // baseline up to the ink's first row
        int width = 0;    // 0: no glyph
        int rows = 0;
        int advance = 0;
    };
    std::function<Box(uint32_t code, int em)> shape = DefaultShape;
    std::function<platform::FontMetrics(int em)> metrics = DefaultMetrics;

    std::unique_ptr<platform::IFont> CreateFont(const platform::LOGFONT& lf) override;
    // The installed faces it reports.
    std::vector<platform::FontFaceInfo> faces;
    std::vector<platform::FontFaceInfo> ListFaces() override { return faces; }

    // What the engine was asked for.
    std::vector<platform::LOGFONT> created;
    std::vector<uint32_t> rendered;  // codes, in order (RenderMono calls only)

    static Box DefaultShape(uint32_t code, int em);
    static platform::FontMetrics DefaultMetrics(int em);
};

}  // namespace testing_support
