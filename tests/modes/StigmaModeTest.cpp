// The heroine-parameter screen on the fake clock: stages from the variables by kind, when kind 1
// opens, the length of the timeline by what changed, cancel and close, a missing picture, and
// golden frames of the change animations.
#include <gtest/gtest.h>

#include <filesystem>

#include "PngIo.h"
#include "modes/ModeTestSupport.h"
#include "modes/stigma/StigmaMode.h"
#include "savedata/Settings.h"
#include "story/script/ScriptContext.h"
#include "story/script/ScriptNode.h"
#include "story/script/ScriptTables.h"
#include "support/EngineStateScope.h"

using namespace testing_support;

namespace {

// Checks the parameter screen in two ways. RunScreen goes through Exec and its loop, for opening,
// closing and what is written back to the script variables; Prepare with Step drives the timeline
// by hand, so frames and lengths can be counted exactly. Both start from variables that SetUp
// creates with 0 and a test then changes. The screen compares the current stages with those last
// shown, and the differences decide which animations play. After Prepare the test itself must call
// ReleaseBuffers.
constexpr uint32_t kBack = Bgr(30, 20, 10);

// The parts image: every source rectangle of the table in a colour of its own.
std::vector<uint8_t> Parts() {
    // The colour follows from the index, so a chip drawn from the wrong source rectangle changes
    // the golden frames. Chip 8, for example, gets Bgr(80, 207, 85).
    std::vector<uint8_t> px(static_cast<size_t>(1664) * 456 * 4);
    for (int i = 0; i < kStigmaChipCount; ++i) {
        const ButtonDef& b = g_StigmaChips[i];
        FillRect(px, 1664, b.normalX, b.normalY, b.w, b.h, Bgr(40 + i * 5, 255 - i * 6, 60 + (i % 7) * 25));
    }
    const ButtonDef& close = g_StigmaChips[kStigmaCloseButton];
    // The hover colour is the one the close button test looks for on the screen, so the two must
    // be changed together.
    FillRect(px, 1664, close.hoverX, close.hoverY, close.w, close.h, Bgr(0, 250, 250));
    FillRect(px, 1664, close.pressedX, close.pressedY, close.w, close.h, Bgr(250, 0, 250));
    return px;
}

// The effect strip: cell 0 empty, then soft squares of light; one sequence of `entries`.
std::vector<std::byte> Effect(int entries) {
    constexpr int w = 352, h = 400, cells = 4;
    std::vector<std::vector<uint8_t>> frames;
    for (int c = 0; c < cells; ++c) {
        std::vector<uint8_t> px(static_cast<size_t>(w) * h * 4);
        // Cell 0 stays fully zero. The others have a 152x200 block whose first and fourth bytes
        // are 60, 120 and 180, so successive cells differ in both colour and alpha.
        if (c > 0)
            for (int y = 100; y < 300; ++y)
                for (int x = 100; x < 252; ++x) {
                    uint8_t* p = &px[(static_cast<size_t>(y) * w + x) * 4];
                    p[0] = static_cast<uint8_t>(60 * c), p[1] = 90, p[2] = 200, p[3] = static_cast<uint8_t>(60 * c);
                }
        frames.push_back(px);
    }
    tools::SequenceSpec seq;
    // The entries go round the four cells: 41 of them end on the empty cell 0, 40 end on cell 3.
    for (int k = 0; k < entries; ++k) seq.frames.push_back(static_cast<uint16_t>(k % cells));
    return tools::EncodeStrip(3, w, h, frames, {seq});
}

std::vector<std::byte> Mask() {
    std::vector<uint8_t> v(static_cast<size_t>(1280) * 720);
    // A vertical ramp: row 0 holds 0, row 359 holds 127, row 719 holds 255. All pixels of a row
    // are equal, so a wipe that follows the mask advances by whole rows.
    for (int y = 0; y < 720; ++y)
        for (int x = 0; x < 1280; ++x) v[static_cast<size_t>(y) * 1280 + x] = static_cast<uint8_t>(y * 255 / 719);
    return tools::EncodeRuleImage(1280, 720, v);
}

// Hashes three bytes of each pixel and skips the fourth. The start value is not the one used by
// the save screen's tests, so golden values cannot be compared between them; changing it or the
// byte order calls for new ones here.
uint64_t Hash(const CBuffer& b) {
    uint64_t h = 1469598103934665603ull;
    for (int y = 0; y < 720; ++y)
        for (int i = 0; i < 1280 * 4; i += 4)
            for (int k = 0; k < 3; ++k) h = (h ^ b.Row(y)[i + k]) * 1099511628211ull;
    return h;
}

// Swaps the first and third byte for the PNG's order and makes it opaque. Called behind the << of
// an expectation, it runs just when that expectation fails, and the message then carries the
// file's path.
std::string DumpPng(const CBuffer& b, const std::string& name) {
    tools::RgbaImage image{1280, 720, {}};
    image.rgba.resize(static_cast<size_t>(1280) * 720 * 4);
    for (int y = 0; y < 720; ++y)
        for (int x = 0; x < 1280; ++x) {
            const uint8_t* p = b.Row(y) + 4 * x;
            uint8_t* o = &image.rgba[(static_cast<size_t>(y) * 1280 + x) * 4];
            o[0] = p[2], o[1] = p[1], o[2] = p[0], o[3] = 255;
        }
    const auto path = std::filesystem::temp_directory_path() / (name + ".png");
    tools::WritePng(path, image, nullptr);
    return path.string();
}

class StigmaModeTest : public ::testing::Test, protected ModeFixture {
protected:
    void SetUp() override {
        ResetSettings();
        Fill(Bgr(9, 9, 9));
        scope.files.AddFile("GRP/sti_bk00.bmp", tools::EncodeBmp24(1280, 720, Solid(1280, 720, kBack)));
        scope.files.AddFile("GRP/sti_bk01.bmp", tools::EncodeBmp24(1280, 720, Solid(1280, 720, Bgr(10, 40, 10))));
        scope.files.AddFile("GRP/sti_cp.abm", tools::EncodeAbm32(1664, 456, Parts()));
        scope.files.AddFile("GRP/k_dwn00.msk", Mask());
        scope.files.AddFile("GRP/eff101a.abm", Effect(41));
        // Up to and including STIGMA_GAME_END, because Set and Get use the result of Find without
        // a check.
        for (int i = 0; i <= STIGMA_GAME_END; ++i) g_ScriptRoot.m_pVars.AddInt(g_StigmaVarNames[i], 0);
    }
public:
    // Needs the variable to exist. Public, with Get, because the timeline cases reach it through a
    // StigmaModeTest reference from inside a derived test class, where protected access would not
    // compile.
    void Set(int entry, int32_t v) { g_ScriptRoot.m_pVars.Find(g_StigmaVarNames[entry])->SetInt(v); }
    int32_t Get(int entry) { return g_ScriptRoot.m_pVars.Find(g_StigmaVarNames[entry])->GetInt(); }

protected:
    // The result is 0 after a normal close and -1 when the screen did not open. Exec blocks until
    // then, so the closing input is queued beforehand.
    int RunScreen(int kind) {
        mode.SetContext(Context());
        input.Start();
        const SurfaceDesc shot = SurfaceDescOf(screen);
        const int result = mode.Exec(shot, SurfaceDescOf(modeBuffer), nullptr, &window, &keys, kind, &window.Hooks());
        mode.Detach();
        return result;
    }
    // The screen's working state without its loop: pictures made and loaded, the first
    // picture shown at once; false when it does not open.
    bool Prepare(int kind) {
        // With effects off the first picture appears without a transition, so a single Frame is
        // enough to reach frame state 1.
        g_bEffectsOff = 1;
        mode.SetContext(Context());
        // Exec is not called on this path, so the screen view it would otherwise be given is
        // attached by hand, before the buffers are made.
        AttachView(mode.m_cbScreen, SurfaceDescOf(screen));
        if (!mode.CreateBuffers()) return false;
        mode.m_nKind = kind;
        mode.Init();
        if (!mode.m_bRunning) return false;
        mode.Frame();
        return mode.m_nFrameState == 1;
    }
    // Timeline steps until the close button answers.
    int StepsToTheEnd() {
        int steps = 0;
        // The limit turns a timeline that never finishes into a wrong count instead of a hang.
        while (mode.m_nTimeline < kStigmaTimelineDone && steps < 1000) {
            mode.Step();
            ++steps;
        }
        return steps;
    }

    testing_support::EngineStateScope engine;
    CStigmaMode mode;
};

// Kind 0 takes the five stage words as stored; kinds 1 and 2 add up the points. The total is 3 + 2
// + 5 = 10 and leaves Drevan's 6 out. Each stored word differs from the sum for the same stage, so
// taking the wrong source shows up.
TEST_F(StigmaModeTest, StagesFromTheVariablesByKind) {
    // Points 1..5 of each heroine, Drevan's points, and the stage words as stored.
    Set(1, 1), Set(3, 1), Set(5, 1);  // Nesa 3
    Set(9, 2);                        // Korin 2
    Set(17, 1), Set(21, 4);           // Talise 5
    Set(0, 7), Set(8, 7), Set(16, 7);  // read but not summed
    Set(STIGMA_DREVAN_POINTS, 6);
    Set(STIGMA_NESA, 9), Set(STIGMA_KORIN, 8), Set(STIGMA_TALISE, 7), Set(STIGMA_TOTAL, 6), Set(STIGMA_DREVAN, 5);
    const struct {
        int kind;
        int nesa, korin, talise, total, drevan;
    } cases[] = {{0, 9, 8, 7, 6, 5}, {1, 3, 2, 5, 10, 6}, {2, 3, 2, 5, 10, 6}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kind);
        mode.m_nKind = c.kind;
        mode.ReadParams();
        EXPECT_EQ(mode.m_anParam[STIGMA_NESA], c.nesa);
        EXPECT_EQ(mode.m_anParam[STIGMA_KORIN], c.korin);
        EXPECT_EQ(mode.m_anParam[STIGMA_TALISE], c.talise);
        EXPECT_EQ(mode.m_anParam[STIGMA_TOTAL], c.total);
        EXPECT_EQ(mode.m_anParam[STIGMA_DREVAN], c.drevan);
        EXPECT_EQ(mode.m_anParam[0], 7);
    }
    // Variables that do not exist read 0, whatever the last run read.
    g_ScriptRoot.m_pVars.FreeAll();
    mode.m_nKind = 0;
    mode.ReadParams();
    for (int i = 0; i < kStigmaParamCount; ++i) EXPECT_EQ(mode.m_anParam[i], 0) << g_StigmaVarNames[i];
    // Writing back creates nothing.
    mode.m_anParam[STIGMA_NESA] = 4;
    mode.StoreParams();
    EXPECT_EQ(g_ScriptRoot.m_pVars.Find("iNesa_prm"), nullptr);
}

// Nesa's stage differs from the one shown, but the total is 1 in both, so the screen stays closed.
// A further point makes the total 2 against 1 and opens it. That run records 2 as shown, which is
// why the third call returns -1 again.
TEST_F(StigmaModeTest, KindOneOpensOnlyWhenTheTotalOrDrevanChanged) {
    // Nothing changed: no picture, -1, the stages written back all the same.
    Set(2, 1);
    Set(STIGMA_NESA_SHOWN, 0);
    Set(STIGMA_TOTAL_SHOWN, 1);
    EXPECT_EQ(RunScreen(1), -1);
    EXPECT_EQ(Pixel(640, 360), Bgr(9, 9, 9)) << "nothing drawn";
    EXPECT_EQ(Get(STIGMA_NESA_SHOWN), 1) << "the stage is recorded as shown";
    EXPECT_EQ(Get(STIGMA_NESA), 1);

    // Another point: the screen opens, plays, and closes with cancel.
    Set(3, 1);
    // Late enough for the timeline to have run out.
    input.HoldKeyAt(3000, platform::DIK_SPACE, 60);
    EXPECT_EQ(RunScreen(1), 0);
    EXPECT_EQ(Get(STIGMA_TOTAL_SHOWN), 2);
    EXPECT_EQ(Get(STIGMA_NESA_SHOWN), 2);
    EXPECT_EQ(Pixel(640, 360), Bgr(9, 9, 9)) << "the story's picture back";
    EXPECT_EQ(inStep, 1) << "the step flag restored";
    // And once more without a change: closed again.
    EXPECT_EQ(RunScreen(1), -1);
}

// Ten steps come first, then Nesa, Korin, Talise, total and Drevan in turn; an unchanged one costs
// a single step. A heroine's effect lasts half its entries, at least one step: 41 and 40 both give
// 20, 1 gives 1. The total and Drevan take 30 each. Korin alone is thus 10 + 1 + 20 + 1 + 30 + 1 =
// 63. Drevan's change counts once the game's end is set.
TEST_F(StigmaModeTest, TheTimelineByWhatChanged) {
    const struct {
        const char* name;
        std::function<void(StigmaModeTest&)> change;
        int effectEntries;
        int steps;
    } cases[] = {
        {"nothing", [](StigmaModeTest&) {}, 41, 10 + 5},
        {"Korin", [](StigmaModeTest& t) { t.Set(9, 1); }, 41, 10 + 1 + 20 + 1 + 30 + 1},
        {"Korin, an even effect", [](StigmaModeTest& t) { t.Set(9, 1); }, 40, 10 + 1 + 20 + 1 + 30 + 1},
        {"Korin, a one-entry effect", [](StigmaModeTest& t) { t.Set(9, 1); }, 1, 10 + 1 + 1 + 1 + 30 + 1},
        {"Drevan before the end of the game", [](StigmaModeTest& t) { t.Set(STIGMA_DREVAN_POINTS, 2); }, 41, 10 + 5},
        {"everything after the end",
         [](StigmaModeTest& t) {
             t.Set(1, 1), t.Set(9, 1), t.Set(17, 1), t.Set(STIGMA_DREVAN_POINTS, 1), t.Set(STIGMA_GAME_END, 1);
         },
         41, 10 + 3 * 20 + 30 + 30},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Clears the shown stages as well, so that each case starts with no difference.
        for (int i = 0; i <= STIGMA_GAME_END; ++i) Set(i, 0);
        scope.files.AddFile("GRP/eff101a.abm", Effect(c.effectEntries));
        c.change(*this);
        ASSERT_TRUE(Prepare(2));
        EXPECT_EQ(StepsToTheEnd(), c.steps);
        EXPECT_EQ(mode.m_nTimeline, kStigmaTimelineDone);
        mode.Step();
        EXPECT_EQ(mode.m_nTimeline, kStigmaTimelineDone) << "it stays";
        // Releases this case's pictures before the next Prepare creates them again.
        mode.ReleaseBuffers();
    }
}

TEST_F(StigmaModeTest, GoldenFramesOfTheChanges) {
    Set(1, 1), Set(2, 1);  // Nesa 0 -> 2, total 0 -> 2
    Set(STIGMA_DREVAN_POINTS, 3), Set(STIGMA_GAME_END, 1);
    ASSERT_TRUE(Prepare(2));
    // The picture before any step, still with the old stages.
    EXPECT_EQ(Hash(screen), 13856801877814043523ull) << DumpPng(screen, "stigma-first");
    const struct {
        int steps;
        const char* name;
        uint64_t hash;
    } frames[] = {{10 + 10, "stigma-nesa-effect", 12465204245947796611ull},                // Korin and Talise skip a step each
                  {10 + 20 + 2 + 8, "stigma-total-wipe", 14009465007489967059ull},
                  {10 + 20 + 2 + 30 + 10, "stigma-drevan-fade", 275820247398222723ull},
                  {10 + 20 + 2 + 30 + 30, "stigma-done", 5469523341101218947ull}};
    // Kept across the frames, so the step numbers count from the start: 20 is halfway through
    // Nesa's effect, 40 is 8 steps into the total's wipe, 72 is 10 into Drevan's fade, and 92 is
    // the end.
    int done = 0;
    for (const auto& f : frames) {
        for (; done < f.steps; ++done) mode.Step();
        EXPECT_EQ(Hash(screen), f.hash) << DumpPng(screen, f.name);
    }
    EXPECT_EQ(mode.m_nTimeline, kStigmaTimelineDone);
    mode.ReleaseBuffers();
}

// The pointer rests on the button from the start, so a hover would show as soon as the button
// answered. The clock reading at the end tells which of the two clicks closed the screen.
TEST_F(StigmaModeTest, TheCloseButtonAnswersOnlyAtTheEnd) {
    Set(9, 1);
    const ButtonDef& close = g_StigmaChips[kStigmaCloseButton];
    input.MoveAt(0, {close.x + 10, close.y + 10});
    // A click during Korin's effect does nothing; the one after the timeline closes.
    input.HoldButtonAt(600, 0, 60);
    input.HoldButtonAt(4000, 0, 60);
    bool litBeforeEnd = false;
    // Looks at the picture during the run, since the state before the end can no longer be seen
    // afterwards. The test point is 5 pixels inside the button.
    input.onLook = [&] {
        if (mode.m_bRunning && mode.m_nTimeline < kStigmaTimelineDone && Pixel(close.x + 5, close.y + 5) == Bgr(0, 250, 250))
            litBeforeEnd = true;
    };
    EXPECT_EQ(RunScreen(2), 0);
    EXPECT_GE(input.Now(), 4000u) << "the early click did not close";
    EXPECT_FALSE(litBeforeEnd) << "no hover before the end";
    EXPECT_EQ(Get(STIGMA_KORIN_SHOWN), 1);
}

// Unlike the quiet -1 of an unchanged kind 1, this failure shows one message box. It names the
// bare file without its GRP/ folder.
TEST_F(StigmaModeTest, AMissingPictureFailsTheScreenWithItsMessage) {
    Set(1, 1);
    scope.files.Remove("GRP/eff101a.abm");
    EXPECT_EQ(RunScreen(2), -1);
    ASSERT_EQ(scope.boxes.Boxes().size(), 1u);
    EXPECT_EQ(scope.boxes.Boxes()[0].caption, "ファイルオープンエラー");
    EXPECT_EQ(scope.boxes.Boxes()[0].text, "不正なグラフィック指定：eff101a.abm");
    EXPECT_EQ(Get(STIGMA_NESA_SHOWN), 1) << "the stages are still written back";
}

}  // namespace
