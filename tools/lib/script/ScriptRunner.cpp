#include "ScriptRunner.h"

#include <cstdio>
#include <cstring>

#include "archive/ArcGlobals.h"
#include "archive/CArc.h"
#include "platform/Clock.h"
#include "platform/MessageBox.h"
#include "platform/Services.h"
#include "platform/TextCodec.h"
#include "savedata/DataFiles.h"
#include "story/script/GlobalVars.h"
#include "story/script/ReadMarks.h"
#include "story/script/CommandTable.h"
#include "story/script/Interpreter.h"
#include "story/script/NamedConstants.h"
#include "story/script/ScriptAccess.h"
#include "story/script/ScriptModes.h"
#include "story/script/ScriptTables.h"
#include "story/script/ScriptTick.h"
#include "story/script/ScriptStart.h"
#include "story/script/StorySeams.h"
#include "story/script/SystemCommands.h"
#include "story/script/VarCommands.h"
#include "story/script/WaitState.h"

namespace tools {

namespace {

// Time moves only when someone sleeps or the runner advances it, so waits cost no real time and do
// not depend on the machine's speed.
class JumpClock final : public platform::IClock {
public:
    uint32_t NowMs() override { return m_now; }
    void SleepMs(uint32_t ms) override { m_now += ms; }
    void Advance(uint32_t ms) { m_now += ms; }

private:
    uint32_t m_now = 1;
};

// Keeps a reference to print, not a copy, so the function must outlive this object. With no next
// box to ask, each box is answered with IDOK.
class PrintingBoxes final : public platform::IMessageBox {
public:
    PrintingBoxes(const std::function<void(std::string_view)>& print, platform::IMessageBox* next)
        : m_print(print), m_next(next) {}
    int Show(std::string_view caption, std::string_view text, unsigned flags) override {
        m_print("box " + platform::Cp932ToUtf8(caption) + ": " + platform::Cp932ToUtf8(text));
        return m_next ? m_next->Show(caption, text, flags) : platform::IDOK;
    }

private:
    const std::function<void(std::string_view)>& m_print;
    platform::IMessageBox* m_next;
};

// One window, current from the start, that every message is typed into at once.
class HeadlessWindows final : public IMessageWindows {
public:
    int CurrentWindow() override { return m_current; }
    bool WindowExists(int window) override { return window >= 0 && window < 16; }
    void SelectWindow(int window) override { m_current = window; }

private:
    int m_current = 0;
};

class HeadlessChoices final : public IChoices {
public:
    void BeginChoices(std::string_view line) override {
        count = 0;
        size_t i = 0;
        while (i < line.size() && line[i] == '/') {
            // A double slash closes the list: "/Yes/No//" counts 2 and then starts the wait for an
            // answer.
            if (i + 1 < line.size() && line[i + 1] == '/') break;
            ++count;
            i = line.find('/', i + 1);
            // With no further slash the list is not closed, so no wait begins.
            if (i == std::string_view::npos) return;
        }
        if (count > 0 && i + 1 < line.size() && line[i + 1] == '/') g_WaitState = PND_SLCT;
    }
    int count = 0;
};

// The command handler is a plain function without arguments, so it can report only through a
// variable at file level.
bool g_reachedTitle = false;
void RunnerBacktitle() { g_reachedTitle = true; }

std::string ValueText(const ScriptNode* n) {
    char buf[64];
    switch (n->m_cType) {
        case '%': return std::to_string(n->GetInt());
        case '!': std::snprintf(buf, sizeof buf, "%g", static_cast<double>(n->GetFloat())); return buf;
        case '$': return platform::Cp932ToUtf8(n->GetString());
        case '*': {
            std::string s;
            for (ScriptNode* e = n->Children() ? n->Children()->Head() : nullptr; e; e = e->m_pNext) {
                if (!s.empty()) s += ',';
                s += ValueText(e);
            }
            return s;
        }
        default: return {};
    }
}

}  // namespace

ScriptRunResult RunScriptHeadless(const ScriptRunOptions& options, const std::function<void(std::string_view)>& print) {
    const platform::Services saved = platform::GetServices();
    JumpClock clock;
    PrintingBoxes boxes(print, options.forwardBoxes ? saved.messageBox : nullptr);
    platform::Services s = saved;
    s.clock = &clock;
    s.messageBox = &boxes;
    platform::SetServices(s);

    HeadlessWindows windows;
    HeadlessChoices choices;
    StorySeams seams;
    seams.windows = &windows;
    seams.choices = &choices;
    SetStorySeams(seams);

    // The script side of global initialisation; scripts come from the folder's "SCR.AOS"
    // as well, when it has one.
    CArc scripts;
    CArc* const savedArc = g_pArcScr;
    g_pArcScr = scripts.Open("SCR.AOS") ? &scripts : nullptr;
    ResetSystemCommands();
    InitScriptGlobals();
    if (options.extraCommands) options.extraCommands();
    // Comes after the reset and extraCommands, so this handler is the one in force for the run.
    SetCommandHandler(CommandNumber("backtitle"), &RunnerBacktitle);
    g_reachedTitle = false;
    LoadGlobalVars();
    LoadReadMarks();
    TellAboutKeptDataFiles();
    StartScriptAt("START", "START");
    g_pfnFrameTick = &ResetScriptState;

    ScriptRunResult result;
    size_t nextChoice = 0;
    for (;;) {
        // Halting and the title are tested before the limit, so a script that ends on its last
        // permitted step is reported as ended, not as cut off.
        if (g_bScriptHalted) {
            result.halted = true;
            break;
        }
        if (g_reachedTitle) {
            result.toTitle = true;
            break;
        }
        if (result.steps >= options.maxSteps) {
            result.stepLimit = true;
            break;
        }
        // Whatever waits is finished at once.
        switch (g_WaitState) {
            case PND_NONE: break;
            case PND_WAIT: {
                uint32_t passed = platform::ElapsedMs(clock.NowMs(), g_dwWaitStart);
                // Jumps just to the end of the wait: with 50 of 500 ms passed the clock moves on
                // by 450. The wait state itself is left for the tick to deal with.
                if (passed < g_dwWaitDuration) clock.Advance(g_dwWaitDuration - passed);
                break;
            }
            case PND_SLCT: {
                // Answers are used up in order, one for each choice. When they run out, or one is
                // outside 0 to count - 1, the first option is taken.
                int answer = nextChoice < options.choices.size() ? options.choices[nextChoice++] : 0;
                if (answer < 0 || answer >= choices.count) answer = 0;
                SetRegInt(answer);
                EndWait();
                break;
            }
            default: EndWait(); break;
        }
        // One frame: the tick, repeated while the interpreter asks for another step.
        do {
            if (g_WaitState == PND_NONE && g_pfnFrameTick == &ScriptFrameTick) {
                // The end conditions are tested again here because g_bStepAgain can keep this
                // inner loop going for many steps. The break leaves only the inner loop; the outer
                // one then records the reason. Ticks other than ScriptFrameTick are not counted.
                if (result.steps >= options.maxSteps || g_bScriptHalted || g_reachedTitle) break;
                ++result.steps;
            }
            g_pfnFrameTick();
        } while (g_bStepAgain && g_WaitState == PND_NONE);
    }

    // Each line holds the name, the type character and the value: an integer x of 3 prints as "var
    // x % 3", and a list joins its elements with commas.
    for (ScriptNode* n = g_ScriptRoot.m_pVars.Head(); n; n = n->m_pNext)
        print("var " + platform::Cp932ToUtf8(n->Name()) + " " + std::string(1, n->m_cType) + " " + ValueText(n));
    for (ScriptNode* n = g_pGlobals.Head(); n; n = n->m_pNext)
        print("global " + platform::Cp932ToUtf8(n->Name()) + " " + std::string(1, n->m_cType) + " " + ValueText(n));

    ResetStorySeams();
    g_pArcScr = savedArc;
    platform::SetServices(saved);
    return result;
}

}  // namespace tools
