// One frame of the idle composition over a full background with four animated sprites of
// 600x700 (a format-3 strip, a format-1 strip, and two part pictures whose eyes blink, one of
// them with a voice-synchronised mouth while the voice is heard), against the static
// composition of four soft sprites (ComposeScene) in the same run. Target: under 3 ms a frame.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <vector>

#include "BenchSummary.h"
#include "ImageEncode.h"
#include "SceneLayers.h"
#include "graphics/AbmFormat.h"
#include "graphics/PixelRows.h"
#include "graphics/engine/ComposeScene.h"
#include "graphics/engine/GraphicsSeams.h"
#include "graphics/engine/SpriteSlots.h"
#include "story/present/sprite/SpriteEffects.h"
#include "support/EngineStateScope.h"
#include "support/ServicesScope.h"

namespace {

using namespace bench;

std::vector<uint8_t> Table(const std::vector<tools::SequenceSpec>& sequences) {
    const auto b = tools::EncodeSequenceTable(sequences);
    return {reinterpret_cast<const uint8_t*>(b.data()), reinterpret_cast<const uint8_t*>(b.data()) + b.size()};
}

// Four frames of a soft sprite, each tinted a little differently.
void Strip(GrpImage& g, int format, int x) {
    const std::vector<uint8_t>& body = Layers().sprites[format == ABM_STRIP3 ? 1 : 2];
    g.format = static_cast<int8_t>(format);
    g.width = kSpriteW;
    g.height = kSpriteH;
    g.frameCount = 4;
    g.sequenceCount = 1;
    g.sequenceTable = Table({{0, {0, 1, 2, 3, 2, 1}}});
    g.pixels.clear();
    for (int f = 0; f < 4; ++f) {
        std::vector<uint8_t> frame = body;
        for (size_t i = 0; i < frame.size(); i += 4) frame[i] = static_cast<uint8_t>(frame[i] + 20 * f);
        g.pixels.insert(g.pixels.end(), frame.begin(), frame.end());
    }
    g.x = static_cast<int16_t>(x);
    g.y = kH - kSpriteH;
    std::strcpy(g.name, "strip");
}

// A part picture: the body, eyes of 120x40 (blinking) and, with a voice, a mouth of 80x40.
void Parts(GrpImage& g, int x, bool voice) {
    const std::vector<uint8_t>& body = Layers().sprites[voice ? 3 : 0];
    g.format = ABM_PARTS;
    g.width = kSpriteW;
    g.height = kSpriteH;
    g.frameCount = 3;
    g.sequenceCount = voice ? 3 : 2;
    std::vector<tools::SequenceSpec> seq{{0, {0}}, {ANIM_BLINK, {0, 1, 1}}};
    if (voice) seq.push_back({ANIM_VOICE, {2, 2, 0, 0}});
    g.sequenceTable = Table(seq);
    g.partStates.assign(g.sequenceCount, GrpPartState{});
    g.partStates[0].rect = {0, 0, kSpriteW, kSpriteH};
    g.partStates[1].rect = {240, 200, 120, 40};
    for (auto& s : g.partStates) s.animate = 1;
    auto block = [](int w, int h, uint8_t v) { return std::vector<uint8_t>(static_cast<size_t>(w) * h * 4, v); };
    g.partBuffers = {body, block(120, 40, 200), block(80, 40, 180), block(120, 40, 255)};
    if (voice) {
        g.partStates[2].rect = {260, 280, 80, 40};
        g.partBuffers.push_back(block(80, 40, 240));
    }
    g.x = static_cast<int16_t>(x);
    g.y = kH - kSpriteH;
    std::strcpy(g.name, "T1parts");
}

// The voice is heard in turns: the mouth opens and rests.
class TalkingVoice final : public ILipSyncSeams {
public:
    bool VoiceSilent() override { return (++m_calls / 8) % 2 == 1; }

private:
    unsigned m_calls = 0;
};

void BM_ComposeScene(benchmark::State& state) {
    testing_support::ServicesScope services;
    testing_support::EngineStateScope engine;
    TimeComposeScene(state);
}
BENCHMARK(BM_ComposeScene)->Unit(benchmark::kMillisecond);

void BM_IdleComposition(benchmark::State& state) {
    testing_support::ServicesScope services;
    testing_support::EngineStateScope engine;
    SetUpEngine();
    TalkingVoice voice;
    SetGraphicsSeams({.lipSync = &voice});
    g_apSprite[5]->name[0] = '\0';  // no system sprite: no window is shown
    Strip(*g_apSprite[1], ABM_STRIP3, kSpriteX[0]);
    Strip(*g_apSprite[2], ABM_STRIP1, kSpriteX[1]);
    Parts(*g_apSprite[3], kSpriteX[2], true);
    Parts(*g_apSprite[4], kSpriteX[3], false);
    for (auto _ : state) {
        services.clock.Advance(33);
        if (IdleComposition() != 1) state.SkipWithError("the idle composition did not draw");
        benchmark::DoNotOptimize(g_pvsScreen->pixels);
        benchmark::ClobberMemory();
    }
    ResetGraphicsSeams();
    ResetSpriteSlots();
    VS_ResetGlobals();
}
BENCHMARK(BM_IdleComposition)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    SummaryReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const double idle = reporter.Median("BM_IdleComposition"), still = reporter.Median("BM_ComposeScene");
    std::printf("\nrow kernels: %s; background 1280x720, four 600x700 sprites\n", ActivePixelRows().name);
    std::printf("  idle composition, four animated sprites: %8.3f ms a frame (target under 3 ms)\n", idle);
    std::printf("  static composition, four soft sprites:   %8.3f ms\n", still);
    if (still > 0) std::printf("  idle / static: %.2fx\n", idle / still);
    benchmark::Shutdown();
    return 0;
}
