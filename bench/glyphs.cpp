// A 400-character page of kana and kanji drawn into a virtual screen at 24 pixels: the first
// time (every glyph a cache miss: 4x monochrome rendering, shadow passes, 4x4 averaging) and
// again (every glyph a cache hit), against FreeType rendering the same characters itself,
// unhinted and anti-aliased at 24 pixels, and blending them into the screen at the same places
// (what a miss does), and against FreeType's monochrome rendering at four times the size alone
// (the part of a miss that only a hit spares). The summary comes from the medians of the
// repetitions.
#include <benchmark/benchmark.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "BenchSummary.h"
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

// The page's face opened by FreeType itself, and the page's characters in Unicode.
struct FreeTypePage {
    FT_Library lib = nullptr;
    FT_Face face = nullptr;
    std::vector<FT_ULong> chars;
    explicit FreeTypePage(Fixture& f) {
        auto file = f.engine.ResolveFace(platform::Utf8ToCp932("ＭＳ ゴシック"));
        if (FT_Init_FreeType(&lib) || FT_New_Face(lib, file.path.c_str(), file.index, &face)) face = nullptr;
        for (const std::string& ch : f.page) {
            std::string utf8 = platform::Cp932ToUtf8(ch);
            // One character of up to three UTF-8 bytes.
            const auto* b = reinterpret_cast<const unsigned char*>(utf8.data());
            chars.push_back(utf8.size() == 3 ? ((b[0] & 0x0F) << 12 | (b[1] & 0x3F) << 6 | (b[2] & 0x3F)) : b[0]);
        }
    }
    ~FreeTypePage() {
        if (face) FT_Done_Face(face);
        if (lib) FT_Done_FreeType(lib);
    }
    FreeTypePage(const FreeTypePage&) = delete;
    FreeTypePage& operator=(const FreeTypePage&) = delete;
};

void BM_FreeTypeUnhintedAntiAliasedPlusBlend(benchmark::State& state) {
    Fixture& f = F();
    FreeTypePage ft(f);
    if (!ft.face) {
        state.SkipWithError("no face");
        return;
    }
    FT_Set_Pixel_Sizes(ft.face, 0, kPixels);
    const int step = CAntiFont::CellWidth();
    for (auto _ : state) {
        int x = 0, y = 0;
        for (FT_ULong c : ft.chars) {
            FT_Load_Char(ft.face, c, FT_LOAD_RENDER | FT_LOAD_NO_HINTING);
            const FT_GlyphSlot g = ft.face->glyph;
            // The coverage blended into the screen in the text colour (white), clipped.
            const int gx = x + g->bitmap_left, gy = y + kPixels - g->bitmap_top;
            for (int row = 0; row < static_cast<int>(g->bitmap.rows); ++row) {
                const int sy = gy + row;
                if (sy < 0 || sy >= VirtualScreen::kHeight) continue;
                const uint8_t* cov = g->bitmap.buffer + row * g->bitmap.pitch;
                uint8_t* dst = f.screen->pixels + static_cast<size_t>(sy) * f.screen->Stride();
                for (int col = 0; col < static_cast<int>(g->bitmap.width); ++col) {
                    const int sx = gx + col;
                    const int a = cov[col];
                    if (a == 0 || sx < 0 || sx >= VirtualScreen::kWidth) continue;
                    uint8_t* p = dst + sx * 4;
                    for (int ch = 0; ch < 3; ++ch) p[ch] = static_cast<uint8_t>(p[ch] + ((255 - p[ch]) * a + 127) / 255);
                }
            }
            x += step;
            if (x + step >= VirtualScreen::kWidth) x = 0, y += kPixels + 4;
        }
        benchmark::DoNotOptimize(f.screen->pixels);
    }
    state.SetItemsProcessed(state.iterations() * kGlyphs);
}
BENCHMARK(BM_FreeTypeUnhintedAntiAliasedPlusBlend)->Unit(benchmark::kMicrosecond);

// What a miss cannot do without: FreeType rendering the characters unhinted and monochrome at
// four times the size (nothing else: no shadow, no averaging, no blend).
void BM_FreeTypeMonochromeAt4x(benchmark::State& state) {
    Fixture& f = F();
    FreeTypePage ft(f);
    if (!ft.face) {
        state.SkipWithError("no face");
        return;
    }
    FT_Set_Pixel_Sizes(ft.face, 0, 4 * kPixels);
    for (auto _ : state) {
        for (FT_ULong c : ft.chars) FT_Load_Char(ft.face, c, FT_LOAD_RENDER | FT_LOAD_TARGET_MONO | FT_LOAD_NO_HINTING);
        benchmark::DoNotOptimize(ft.face->glyph->bitmap.buffer);
    }
    state.SetItemsProcessed(state.iterations() * kGlyphs);
}
BENCHMARK(BM_FreeTypeMonochromeAt4x)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    // The repetitions of the four benchmarks are taken in random turns, so that a machine whose
    // load drifts weighs on the miss and on its references alike.
    std::vector<char*> args(argv, argv + argc);
    std::string interleave = "--benchmark_enable_random_interleaving=true";
    bool given = false;
    for (int i = 1; i < argc; ++i) given = given || std::string(argv[i]).starts_with("--benchmark_enable_random_interleaving");
    if (!given) args.insert(args.begin() + 1, interleave.data());
    int count = static_cast<int>(args.size());
    args.push_back(nullptr);
    return bench::RunWithSummary(count, args.data(), [](const bench::SummaryReporter& r) {
        const double miss = r.Median("BM_PageCacheMisses"), hit = r.Median("BM_PageCacheHits"),
                     ref = r.Median("BM_FreeTypeUnhintedAntiAliasedPlusBlend"), mono = r.Median("BM_FreeTypeMonochromeAt4x");
        if (miss <= 0 || hit <= 0 || ref <= 0) return;
        auto rate = [](double us) { return kGlyphs / (us * 1e-6); };
        std::printf("glyphs/s (medians): cache misses %.0f, cache hits %.0f, FreeType unhinted AA + blend %.0f\n", rate(miss),
                    rate(hit), rate(ref));
        std::printf("hits are %.1fx faster than misses (target at least 10x)\n", miss / hit);
        std::printf("misses cost %.2fx FreeType's unhinted AA + blend (target at most 3x)\n", miss / ref);
        if (mono > 0)
            std::printf("of a miss, FreeType's unhinted monochrome rendering at 4x alone: %.0f/s = %.2fx the reference, "
                        "%.0f%% of the miss\n",
                        rate(mono), mono / ref, 100 * mono / miss);
    });
}
