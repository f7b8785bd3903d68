// Saving and loading the quick-save slot on the demo game with the real back ends (dummy SDL
// drivers): 200 variables, 40 shown sprites, a full page and its backlog, the 560x315
// thumbnail. Saving includes the thumbnail, the slot, global.dat and readal.dat written whole
// and renamed; loading the script, every picture of the slot (each read and decoded once), the
// scene, the music and readal.dat. Target: a load under 10 ms, with the music playing and over
// a scene that shows none of the slot's pictures.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "BenchSummary.h"
#include "DemoProgram.h"
#include "app/AppBase.h"
#include "app/IxaBase.h"
#include "app/RealServices.h"
#include "archive/ArcGlobals.h"
#include "graphics/engine/LoadGraphic.h"
#include "graphics/engine/SpriteSlots.h"
#include "platform/Services.h"
#include "sound/SoundGlobals.h"
#include "sound/SoundOpener.h"
#include "story/present/backlog/BacklogEntries.h"
#include "story/present/text/TextState.h"
#include "story/savegame/SaveSlot.h"
#include "story/script/ScriptTables.h"
#include "story/script/WaitState.h"
#include "support/FakeMessageBox.h"

namespace fs = std::filesystem;

namespace {

class SlotBench {
public:
    SlotBench() : m_game(Folder()), m_real(m_game) {
        platform::Services s = m_real.Get();
        s.messageBox = &m_boxes;
        platform::SetServices(s);
        m_ok = g_App.Init() == 1;
        if (!m_ok) return;
        CIxaBase* ixa = g_App.Ixa();
        for (int i = 0; i < 2000 && g_WaitState != PND_SLCT; ++i) {
            ixa->PumpMessage();
            ixa->ProcessInput();
            ixa->FrameTick();
        }
        // 200 variables of the four kinds.
        for (int i = 0; i < 50; ++i) {
            const std::string n = std::to_string(i);
            g_ScriptRoot.m_pVars.AddInt("n" + n, i);
            g_ScriptRoot.m_pVars.AddFloat("f" + n, i * 0.5f);
            g_ScriptRoot.m_pVars.AddString("s" + n, "\x82\xB3\x82\xAF\x82\xD1 text " + n);
            ScriptList* list = g_ScriptRoot.m_pVars.AddList("q" + n)->Children();
            for (int k = 0; k < 3; ++k) list->AddInt("x", k);
        }
        // 40 sprites over the background.
        CreateSpriteSlots(41);
        const char* names[] = {"ch_akari1", "ch_saku1", "ch_neko", "fx_glow"};
        LoadGraphic(*g_apSprite[0], "bg_room", 0, g_pArcGrp, 1, 1);
        for (int i = 1; i <= 40; ++i) {
            LoadGraphic(*g_apSprite[static_cast<size_t>(i)], names[i % 4], 0, g_pArcGrp, 1, 1);
            g_apSprite[static_cast<size_t>(i)]->x = static_cast<int16_t>(i * 25);
        }
        // A full page of four lines of forty characters, each line in the backlog too.
        std::string line;
        for (int i = 0; i < 40; ++i) line += "\x82\xA0";
        PageClear();
        for (int i = 0; i < 4; ++i) {
            PageAppend(line + "\\n");
            AddBacklogEntry(line);
        }
    }
    ~SlotBench() {
        if (CIxaBase* ixa = g_App.Ixa()) ixa->Exit();
        g_App.Term();
        platform::SetServices({});
        std::error_code ec;
        fs::remove_all(m_game, ec);
    }
    bool Ok() const { return m_ok; }

private:
    static fs::path Folder() { return bench_demo::CopyDemoGame("slots"); }

    fs::path m_game;
    RealServices m_real;
    testing_support::FakeMessageBox m_boxes;
    bool m_ok = false;
};

SlotBench* g_bench = nullptr;

void BM_QuickSave(benchmark::State& state) {
    if (!g_bench->Ok()) {
        state.SkipWithError("start-up failed");
        return;
    }
    for (auto _ : state)
        if (QuickSaveSlot() != 1) state.SkipWithError("save failed");
}
BENCHMARK(BM_QuickSave)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

void BM_QuickLoad(benchmark::State& state) {
    if (!g_bench->Ok() || QuickSaveSlot() != 1) {
        state.SkipWithError("no slot to load");
        return;
    }
    for (auto _ : state)
        if (LoadSlot(kQuickSaveSlot, 0) != 1) state.SkipWithError("load failed");
}
BENCHMARK(BM_QuickLoad)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

// The same slot loaded over a scene that shows none of its pictures (every sprite emptied).
void BM_QuickLoadOverAnotherScene(benchmark::State& state) {
    if (!g_bench->Ok() || QuickSaveSlot() != 1) {
        state.SkipWithError("no slot to load");
        return;
    }
    for (auto _ : state) {
        state.PauseTiming();
        for (auto& sprite : g_apSprite) sprite->name[0] = '\0';
        state.ResumeTiming();
        if (LoadSlot(kQuickSaveSlot, 0) != 1) state.SkipWithError("load failed");
    }
}
BENCHMARK(BM_QuickLoadOverAnotherScene)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

// Over a scene of other, smaller pictures: another background and a button picture in every
// sprite, so that each record takes new buffers (fresh memory the system maps page by page).
void BM_QuickLoadOverSmallerPictures(benchmark::State& state) {
    if (!g_bench->Ok() || QuickSaveSlot() != 1) {
        state.SkipWithError("no slot to load");
        return;
    }
    for (auto _ : state) {
        state.PauseTiming();
        LoadGraphic(*g_apSprite[0], "bg_past", 0, g_pArcGrp, 1, 1);
        for (size_t i = 1; i < g_apSprite.size(); ++i) LoadGraphic(*g_apSprite[i], "btn_qsave", 0, g_pArcGrp, 1, 1);
        state.ResumeTiming();
        if (LoadSlot(kQuickSaveSlot, 0) != 1) state.SkipWithError("load failed");
    }
}
BENCHMARK(BM_QuickLoadOverSmallerPictures)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

// The same without music to stop and start again.
void BM_QuickLoadWithoutMusic(benchmark::State& state) {
    StopSoundChannel(SOUND_CH_BGM);
    g_szBgmName[0] = '\0';
    g_nBgmState = 0;
    if (!g_bench->Ok() || QuickSaveSlot() != 1) {
        state.SkipWithError("no slot to load");
        return;
    }
    for (auto _ : state)
        if (LoadSlot(kQuickSaveSlot, 0) != 1) state.SkipWithError("load failed");
}
BENCHMARK(BM_QuickLoadWithoutMusic)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    bench::SummaryReporter reporter;
    {
        SlotBench slots;
        g_bench = &slots;
        benchmark::RunSpecifiedBenchmarks(&reporter);
        g_bench = nullptr;
    }
    std::printf("\nquick load with the music playing:                   %6.2f ms (median; target under 10 ms)\n",
                reporter.Median("BM_QuickLoad"));
    std::printf("quick load over a scene showing none of its pictures: %6.2f ms (median; target under 10 ms)\n",
                reporter.Median("BM_QuickLoadOverAnotherScene"));
    std::printf("quick load over a scene of smaller pictures:          %6.2f ms (median; every buffer new)\n",
                reporter.Median("BM_QuickLoadOverSmallerPictures"));
    std::printf("quick load without music:                             %6.2f ms (median)\n",
                reporter.Median("BM_QuickLoadWithoutMusic"));
    benchmark::Shutdown();
    return 0;
}
