// A 400-character page of kana and kanji drawn into a virtual screen at 24 pixels: the first
// time (every glyph a cache miss: 4x monochrome rendering, shadow passes, 4x4 averaging) and
// again (every glyph a cache hit), against FreeType rendering the same characters itself with
// its own anti-aliasing at 24 pixels.
#include <benchmark/benchmark.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "graphics/CAntiFont.h"
#include "graphics/VirtualScreen.h"
#include "platform/TextCodec.h"
#include "platform/freetype/FreeTypeFontEngine.h"
#include "support/ServicesScope.h"

namespace {

constexpr int kGlyphs = 400;
constexpr int kPixels = 24;

// 400 different characters, kana and kanji taken in turn (Shift-JIS).
std::vector<std::string> MakePage() {
    std::vector<std::string> kana, kanji;
    for (int c = 0x829F; c <= 0x82F1; ++c) kana.push_back({static_cast<char>(c >> 8), static_cast<char>(c & 0xFF)});
    for (int c = 0x8340; c <= 0x8396; ++c)
        if (c != 0x837F) kana.push_back({static_cast<char>(c >> 8), static_cast<char>(c & 0xFF)});
    for (int lead = 0x88; lead <= 0x8A && kanji.size() < 300; ++lead)
        for (int trail = lead == 0x88 ? 0x9F : 0x40; trail <= 0xFC; ++trail)
            if (trail != 0x7F) kanji.push_back({static_cast<char>(lead), static_cast<char>(trail)});
    std::vector<std::string> page;
    for (size_t i = 0; page.size() < kGlyphs; ++i) {
        page.push_back(kanji[i]);
        if (i < kana.size() && page.size() < kGlyphs) page.push_back(kana[i]);
    }
    return page;
}

struct Fixture {
    testing_support::ServicesScope scope;
    platform::FreeTypeFontEngine engine;
    VirtualScreen* screen = nullptr;
    std::vector<std::string> page;
    Fixture() : page(MakePage()) {
        platform::Services s = platform::GetServices();
        s.fonts = &engine;
        platform::SetServices(s);
        VS_ResetGlobals();
        CAntiFont::StaticInit();
        screen = VS_Create();
        VS_InitViews(screen, screen);
        VS_CreateFont(screen, platform::Utf8ToCp932("ＭＳ ゴシック"), -kPixels);
        screen->textColour[0] = screen->textColour[1] = screen->textColour[2] = 0xFF;
    }
    ~Fixture() {
        VS_ResetGlobals();
        CAntiFont::StaticExit();
    }
    void DrawPage() {
        const int step = CAntiFont::CellWidth();
        int x = 0, y = 0;
        for (const std::string& ch : page) {
            VS_DrawGlyph(screen, ch, x, y);
            x += step;
            if (x + step >= VirtualScreen::kWidth) x = 0, y += kPixels + 4;
        }
    }
};

Fixture& F() {
    static Fixture fixture;
    return fixture;
}

void BM_PageCacheMisses(benchmark::State& state) {
    Fixture& f = F();
    for (auto _ : state) {
        CAntiFont::ClearCache();
        f.DrawPage();
    }
    state.SetItemsProcessed(state.iterations() * kGlyphs);
}
BENCHMARK(BM_PageCacheMisses)->Unit(benchmark::kMicrosecond);

void BM_PageCacheHits(benchmark::State& state) {
    Fixture& f = F();
    CAntiFont::ClearCache();
    f.DrawPage();
    for (auto _ : state) f.DrawPage();
    state.SetItemsProcessed(state.iterations() * kGlyphs);
}
BENCHMARK(BM_PageCacheHits)->Unit(benchmark::kMicrosecond);

void BM_FreeTypeDirectAntiAliased(benchmark::State& state) {
    Fixture& f = F();
    FT_Library lib = nullptr;
    FT_Face face = nullptr;
    auto file = f.engine.ResolveFace(platform::Utf8ToCp932("ＭＳ ゴシック"));
    if (FT_Init_FreeType(&lib) || FT_New_Face(lib, file.path.c_str(), file.index, &face)) {
        state.SkipWithError("no face");
        return;
    }
    FT_Set_Pixel_Sizes(face, 0, kPixels);
    std::vector<FT_ULong> chars;
    for (const std::string& ch : f.page) {
        std::u32string u;
        std::string utf8 = platform::Cp932ToUtf8(ch);
        // One character of up to three UTF-8 bytes.
        const auto* b = reinterpret_cast<const unsigned char*>(utf8.data());
        chars.push_back(utf8.size() == 3 ? ((b[0] & 0x0F) << 12 | (b[1] & 0x3F) << 6 | (b[2] & 0x3F)) : b[0]);
    }
    for (auto _ : state) {
        for (FT_ULong c : chars) {
            FT_Load_Char(face, c, FT_LOAD_RENDER);
            benchmark::DoNotOptimize(face->glyph->bitmap.buffer);
        }
    }
    state.SetItemsProcessed(state.iterations() * kGlyphs);
    FT_Done_Face(face);
    FT_Done_FreeType(lib);
}
BENCHMARK(BM_FreeTypeDirectAntiAliased)->Unit(benchmark::kMicrosecond);

// Keeps the time of each run for the summary.
class SummaryReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& r : runs)
            if (r.run_type == Run::RT_Iteration) times[r.benchmark_name()] = r.GetAdjustedRealTime();
        ConsoleReporter::ReportRuns(runs);
    }
    std::map<std::string, double> times;  // microseconds per page
};

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    SummaryReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const double miss = reporter.times["BM_PageCacheMisses"], hit = reporter.times["BM_PageCacheHits"],
                 direct = reporter.times["BM_FreeTypeDirectAntiAliased"];
    if (miss > 0 && hit > 0 && direct > 0) {
        auto rate = [](double us) { return kGlyphs / (us * 1e-6); };
        std::printf("\nglyphs/s: cache misses %.0f, cache hits %.0f, FreeType direct anti-aliased %.0f\n", rate(miss),
                    rate(hit), rate(direct));
        std::printf("hits are %.1fx faster than misses (target >= 10x)\n", miss / hit);
        std::printf("misses cost %.2fx direct FreeType anti-aliasing (target <= 3x)\n", miss / direct);
    }
    benchmark::Shutdown();
    return 0;
}
