// The interpreter on a statement loop: "%i+=1" inside "^wh", 1,000,000 executed lines a run.
#include <benchmark/benchmark.h>

#include "platform/TextCodec.h"
#include "story/script/CommandTable.h"
#include "story/script/Interpreter.h"
#include "story/script/NamedConstants.h"
#include "story/script/ReadMarks.h"
#include "story/script/ScriptAccess.h"
#include "story/script/ScriptLoader.h"
#include "story/script/ScriptTables.h"
#include "story/script/StorySeams.h"
#include "story/script/VarCommands.h"
#include "story/script/WaitState.h"
#include "support/EngineStateScope.h"
#include "support/ServicesScope.h"

namespace {

// Declaring and loading the script happen before the timed loop, so only line execution is
// measured. The library may call this function several times while it settles on an iteration
// count, and each call loads the script again.
void BM_StatementLoop(benchmark::State& state) {
    testing_support::ServicesScope scope;
    testing_support::EngineStateScope engine;
    // The file has to be added before LoadScript asks for START. The bound of 2,000,000,000 still
    // fits a signed 32-bit integer and keeps the loop from ending: at one increment a line it
    // would take 2,000 iterations of 1,000,000 lines.
    scope.files.AddFile("txt/START.TXT",
                        "::START\r\nvar%i\r\n^wh(%i<2000000000)\r\n%i+=1\r\n^endw\r\n^ret\r\n::END\r\n");
    g_ScriptRoot.m_pVars.AddString("reg", "");
    DeclareNamedConstants();
    RegisterVariableCommands();
    ResetScriptStack();
    LoadScript("START", "START");
    script_access::SetFile("START");
    StepBackAfterLoad();
    constexpr int kLines = 1000000;
    for (auto _ : state) {
        // The script is not rewound between iterations, so each one carries on where the last
        // stopped.
        for (int n = 0; n < kLines; ++n) ExecScriptLine(InnermostContext());
    }
    benchmark::DoNotOptimize(g_ScriptRoot.m_pVars.Find("i")->GetInt());
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * kLines);
    // kIsRate divides the total by the elapsed time: 10 iterations in 0.5 s give 10,000,000 / 0.5
    // = 20,000,000 lines/s.
    state.counters["lines/s"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * kLines, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_StatementLoop)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
