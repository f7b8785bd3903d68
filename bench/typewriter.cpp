// Typing and redrawing a full page of kanji: 4 lines of 40 columns at the 24-pixel font with a
// 2-pixel outline and a frame picture, on the IPA face through FreeType (the fake solid-box
// rasteriser when no face is installed). Reports microseconds per TextTypeStep (one cell at
// normal speed) and per MsgRedrawWindowText (the whole page: frame, plate and 160 cells).
// OUTLINE=n in the environment sets the outline width (default 2).
#include <benchmark/benchmark.h>

#include <array>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "graphics/CAntiFont.h"
#include "graphics/MmxFlag.h"
#include "graphics/VirtualScreen.h"
#include "platform/Services.h"
#include "platform/freetype/FreeTypeFontEngine.h"
#include "savedata/Settings.h"
#include "story/present/window/MessageWindow.h"
#include "story/present/window/MsgSeams.h"
#include "story/present/window/MsgWindowDraw.h"
#include "story/present/text/TextState.h"
#include "story/present/text/Typewriter.h"
#include "story/script/ScriptTables.h"
#include "story/script/StorySeams.h"
#include "story/script/WaitState.h"
#include "support/FakeMsgSeams.h"
#include "support/EngineStateScope.h"
#include "support/FakeClock.h"
#include "support/FakeFontEngine.h"
#include "support/FakeMessageBox.h"

namespace {

// Times message text in two ways: typed step by step, and redrawn as a whole page. Both benchmarks
// build a Page, which puts fakes, a font engine, four screens and one message window into the
// engine's global state and resets that state when it goes. The typing benchmark also needs Begin,
// which loads the script text and rewinds the window, before its first step and whenever the text
// has run out; the redraw benchmark appends the text to the page directly.
class TypewriterEffect final : public IEffects {
public:
    int RunningEffect() override { return 75; }
};

// The global services and seams are given raw pointers to members of this object, and one lambda
// captures this, so a Page must stay in place and outlive their use.
struct Page {
    testing_support::FakeClock clock;
    testing_support::FakeMessageBox boxes;
    std::unique_ptr<platform::IFontEngine> fonts;
    TypewriterEffect effects;
    std::array<char, 0x10000> message{};
    testing_support::FakeMsgSeams msgSeams;
    std::string text;
    int mmx = 1;

    Page() {
        // If the FreeType engine throws or cannot create the font, fonts stays null and the fake
        // engine takes over, so the benchmark still runs.
        try {
            auto ft = std::make_unique<platform::FreeTypeFontEngine>();
            if (ft->CreateFont(platform::LOGFONT{-24})) fonts = std::move(ft);
        } catch (...) {
        }
        if (!fonts) fonts = std::make_unique<testing_support::FakeFontEngine>();
        // Starts from the services already set, so that only these three are replaced.
        platform::Services s = platform::GetServices();
        s.clock = &clock;
        s.messageBox = &boxes;
        s.fonts = fonts.get();
        platform::SetServices(s);
        SetProcessMmxFlag(&mmx);
        CAntiFont::StaticInit();
        g_pvsScreen = VS_Create();
        g_pvsPrev = VS_Create();
        g_pvsScene = VS_Create();
        g_pvsNext = VS_Create();
        VS_InitViews(g_pvsScreen, g_pvsScene);
        g_nFontHeight = g_nFontWidth = 24;
        VS_CreateFont(g_pvsScreen, FontFace(), -24);
        // The outline width sits in the top byte, above zero colour bits: the default 2 gives
        // 0x02000000. Only the low eight bits of the number survive the shift, and text that is
        // not a number gives 0.
        g_crTextOutline = static_cast<COLORREF>(std::getenv("OUTLINE") ? std::atoi(std::getenv("OUTLINE")) : 2) << 24;
        StorySeams seams;
        seams.effects = &effects;
        SetStorySeams(seams);
        msgSeams.line.messageBuffer = [this] { return message.data(); };
        msgSeams.Install();

        MsgCreateWindows(1);
        MessageWindow& w = *g_apMsgWindow[0];
        w.m_nX = 40;
        w.m_nY = 480;
        w.m_nWidth = 1200;
        w.m_nHeight = 230;
        // With 24-pixel cells, 40 columns take 960 pixels from x = 20, and 4 lines with their gaps
        // take 128 from y = 40, so the page fits in the 1200x230 window.
        w.m_nOriginX = w.m_nCursorX = 20;
        w.m_nOriginY = w.m_nCursorY = 40;
        w.m_nColumns = 40;
        w.m_nLines = 4;
        w.m_nLineGap = 8;
        w.m_nState = WND_SHOWN;
        w.m_Frame.width = 1200;
        w.m_Frame.height = 230;
        w.m_Frame.format = 32;
        w.m_Frame.pixels.assign(1200u * 230u * 4u, 0x80);
        // 160 different kanji from the first JIS level.
        for (int i = 0; i < 160; ++i) {
            const int code = 0x889F + i;
            text += static_cast<char>(code >> 8);
            text += static_cast<char>(code & 0xFF);
        }
    }
    // The body of a destructor runs before the members are destroyed, so the reset happens while
    // the clock, fonts and effects still exist.
    ~Page() { testing_support::ResetEngine(); }
    // Puts the typing back to its start: buffer refilled, both text pointers at its first byte,
    // wait state on text, page cleared and cursor at the origin. It can be called any number of
    // times on one Page.
    void Begin() {
        std::memcpy(message.data(), text.data(), text.size());
        message[text.size()] = '\0';
        g_ScriptRoot.m_pTextPos = g_ScriptRoot.m_pTextStart = message.data();
        g_WaitState = PND_TEXT;
        PageClear();
        MessageWindow& w = *g_apMsgWindow[0];
        w.m_nCursorX = w.m_nOriginX;
        w.m_nCursorY = w.m_nOriginY;
        w.m_nCurColumn = w.m_nCurLine = 0;
        ResetTypewriter();
    }
};

void BM_TextTypeStep(benchmark::State& state) {
    Page page;
    g_nTextSpeed = 2;
    page.Begin();
    int64_t cells = 0;
    for (auto _ : state) {
        // A wait state other than PND_TEXT means the typing has stopped, so the page is started
        // again with the timer paused to keep the refill out of the result.
        if (g_WaitState != PND_TEXT) {
            state.PauseTiming();
            page.Begin();
            state.ResumeTiming();
        }
        // The clock is moved by hand, by the same amount before each step, so the pace of the
        // typing does not hang on the speed of the machine.
        page.clock.Advance(16);
        TextTypeStep();
        ++cells;
    }
    state.SetItemsProcessed(cells);
    // The rate is cells per second, and inverting it gives seconds per cell: 1000 cells in 0.005 s
    // is 200000 per second, inverted 0.000005, printed as 5u.
    state.counters["us_per_step"] =
        benchmark::Counter(static_cast<double>(cells), benchmark::Counter::kIsRate | benchmark::Counter::kInvert,
                           benchmark::Counter::kIs1000);
}
BENCHMARK(BM_TextTypeStep)->Unit(benchmark::kMicrosecond);

void BM_MsgRedrawWindowText(benchmark::State& state) {
    Page page;
    PageAppend(page.text);
    for (auto _ : state) MsgRedrawWindowText(nullptr, 0);
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_MsgRedrawWindowText)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
