// From the release of X on the demo game's first page to the first presented frame of the load
// screen, with 99 filled slots (the page's headers and the hovered thumbnail read as it opens;
// target under 100 ms), on the real SDL back ends with the dummy drivers. The screen is left
// with the right button each time, so the page comes back for the next press.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <vector>

#include "app/AppBase.h"
#include "app/IxaBase.h"
#include "DemoProgram.h"
#include "app/RealServices.h"
#include "graphics/VirtualScreen.h"
#include "platform/Input.h"
#include "platform/Services.h"
#include "story/savegame/SaveSlot.h"
#include "story/present/choice/ChoiceTable.h"
#include "story/present/choice/Choices.h"
#include "story/present/window/MessageWindow.h"
#include "story/script/WaitState.h"
#include "support/FakeMessageBox.h"

namespace fs = std::filesystem;

namespace {

bool Until(CIxaBase* ixa, uint32_t wait) {
    return bench_demo::TurnUntil(ixa, [wait] { return g_WaitState == wait; });
}

void BM_KeyToFirstFrameOfTheLoadScreen(benchmark::State& state) {
    fs::path game = bench_demo::CopyDemoGame("savescreen");
    RealServices real(game);
    testing_support::FakeMessageBox boxes;
    bench_demo::BenchHand input({20, 20}, [] { return g_App.Ixa() && g_App.Ixa()->m_SaveMode.m_bRunning; });
    if (!bench_demo::Start(real, boxes, input)) {
        state.SkipWithError("start-up failed");
        return;
    }
    CIxaBase* ixa = g_App.Ixa();
    if (!Until(ixa, PND_SLCT)) {
        state.SkipWithError("the title's menu did not come");
        return;
    }
    int r[4];
    ChoiceScreenRect(*g_apMsgWindow[static_cast<size_t>(g_nCurrentWindow)], 0, r);
    input.cursor = g_App.VirtualToClient({r[0] + 8, (r[1] + r[3]) / 2});
    for (int i = 0; i < 4; ++i) bench_demo::Turn(ixa);
    input.HoldButton(0, 40);
    if (!Until(ixa, PND_FPROMPT) && !Until(ixa, PND_PPROMPT)) {
        state.SkipWithError("the first page did not come");
        return;
    }
    // 99 slots with thumbnails, the newest on the first page.
    const std::vector<uint8_t> thumb = ScreenThumbnail();
    for (int slot = 98; slot >= 0; --slot) SaveSlot(slot, thumb.data(), kThumbnailWidth, kThumbnailHeight);
    // The cursor on the first row, so its thumbnail is read as the screen opens.
    input.cursor = g_App.VirtualToClient({944, 124});
    const uint32_t page = g_WaitState;
    std::vector<double> ms;
    for (auto _ : state) {
        input.TimeRelease();
        input.HoldKey(platform::DIK_X, 40);
        while (!input.shown && !ixa->m_bQuit) bench_demo::Turn(ixa);
        ms.push_back(std::chrono::duration<double, std::milli>(input.shownAt - input.releasedAt).count());
        for (int i = 0; i < 100000 && (ixa->m_SaveMode.m_bRunning || g_WaitState != page); ++i) bench_demo::Turn(ixa);
        for (int i = 0; i < 20; ++i) bench_demo::Turn(ixa);
    }
    bench_demo::ReportTimes(state, ms);
    bench_demo::Stop(ixa, game);
}
BENCHMARK(BM_KeyToFirstFrameOfTheLoadScreen)->Unit(benchmark::kMillisecond)->Iterations(15);

}  // namespace

BENCHMARK_MAIN();
