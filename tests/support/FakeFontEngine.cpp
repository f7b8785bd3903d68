/*
 * Fonts made here hold no glyph data: each call asks the engine's shape and metrics functions
 * again, so a test can change them after a font exists. The engine must outlive its fonts.
 */
#include "support/FakeFontEngine.h"

#include <cstdlib>

namespace testing_support {

namespace {

class FakeFont final : public platform::IFont {
public:
    FakeFont(FakeFontEngine& engine, int em) : m_engine(engine), m_em(em) {}
    platform::FontMetrics Metrics() const override { return m_engine.metrics(m_em); }
    bool GetCharABCWidths(uint32_t code, platform::CharABC& out) override {
        FakeFontEngine::Box b = m_engine.shape(code, m_em);
        // The third width is what remains of the advance: left 2, width 10 and advance 14 give 2.
        // Ink reaching past the advance makes it negative.
        out = {b.left, b.width, b.advance - b.left - b.width};
        return b.width > 0;
    }
    bool RenderMono(uint32_t code, platform::MonoGlyph& out) override {
        // Codes without a glyph are recorded too.
        m_engine.rendered.push_back(code);
        FakeFontEngine::Box b = m_engine.shape(code, m_em);
        out.left = b.left;
        out.top = b.top;
        out.width = b.width;
        out.rows = b.rows;
        out.advance = b.advance;
        out.bits.assign(static_cast<size_t>(b.width > 0 ? b.width : 0) * static_cast<size_t>(b.rows > 0 ? b.rows : 0), 1);
        return b.width > 0 && b.rows > 0;
    }

private:
    FakeFontEngine& m_engine;
    int m_em;
};

}  // namespace

std::unique_ptr<platform::IFont> FakeFontEngine::CreateFont(const platform::LOGFONT& lf) {
    created.push_back(lf);
    return std::make_unique<FakeFont>(*this, std::abs(lf.lfHeight));
}

FakeFontEngine::Box FakeFontEngine::DefaultShape(uint32_t code, int em) {
    const int w = code > 0xFF ? em : em / 2;
    // For em 24 and a one-byte code: width 12, top 21, so 3 of the 24 rows lie below the baseline.
    return Box{0, em - em / 8, w, em, w};
}

platform::FontMetrics FakeFontEngine::DefaultMetrics(int em) { return {em - em / 8, em / 8, em}; }

}  // namespace testing_support
