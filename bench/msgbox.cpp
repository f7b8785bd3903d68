// From the click on "おわる" on the demo game's title to the first presented frame of the
// yes/no box (a fade over the current picture; target under 50 ms), with the real SDL back ends
// on the dummy drivers and a scripted mouse. The box is answered "no", so the title's menu
// comes back for the next click.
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
#include "story/present/choice/ChoiceTable.h"
#include "story/present/choice/Choices.h"
#include "story/present/window/MessageWindow.h"
#include "story/script/WaitState.h"
#include "support/FakeMessageBox.h"

namespace fs = std::filesystem;

namespace {

// The title's menu (its second line, おわる, asks the quit question).
bool UntilTitleMenu(CIxaBase* ixa) {
    return bench_demo::TurnUntil(ixa, [] { return g_WaitState == PND_SLCT && g_nChoiceCount >= 2; });
}

void BM_ClickToFirstFrameOfTheQuitBox(benchmark::State& state) {
    fs::path game = bench_demo::CopyDemoGame("msgbox");
    RealServices real(game);
    testing_support::FakeMessageBox boxes;
    bench_demo::BenchHand input({640, 300}, [] { return g_App.Ixa() && g_App.Ixa()->m_bMsgBoxOpen; });
    if (!bench_demo::Start(real, boxes, input)) {
        state.SkipWithError("start-up failed");
        return;
    }
    CIxaBase* ixa = g_App.Ixa();
    if (!UntilTitleMenu(ixa)) {
        state.SkipWithError("the title's menu did not come");
        return;
    }
    std::vector<double> ms;
    for (auto _ : state) {
        int r[4];
        ChoiceScreenRect(*g_apMsgWindow[static_cast<size_t>(g_nCurrentWindow)], 1, r);
        input.cursor = g_App.VirtualToClient({r[0] + 8, (r[1] + r[3]) / 2});
        for (int i = 0; i < 4; ++i) bench_demo::Turn(ixa);
        input.TimeRelease();
        input.HoldButton(0, 40);
        while (!input.shown && !ixa->m_bQuit) bench_demo::Turn(ixa);
        ms.push_back(std::chrono::duration<double, std::milli>(input.shownAt - input.releasedAt).count());
        if (!UntilTitleMenu(ixa)) {
            state.SkipWithError("the title's menu did not come back after no");
            break;
        }
    }
    bench_demo::ReportTimes(state, ms);
    bench_demo::Stop(ixa, game);
}
BENCHMARK(BM_ClickToFirstFrameOfTheQuitBox)->Unit(benchmark::kMillisecond)->Iterations(15);

}  // namespace

BENCHMARK_MAIN();
