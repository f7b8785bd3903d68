// The yes/no box played by a scripted player on the fake clock: the choice by mouse and keys,
// the arrow keys' cursor moves, the kind clamp, the composed picture, the fades' pace, a close
// of the window and pictures that do not fit.
#include <gtest/gtest.h>

#include "modes/msgbox/MsgMode.h"
#include "platform/Msg.h"
#include "savedata/Settings.h"
#include "support/FakeMessageBox.h"
#include "modes/ModeTestSupport.h"

using namespace testing_support;
using platform::Point;

namespace {

// Plays CMsgMode with scheduled input and checks its answer: 1 for yes, 2 for no or cancel, -1
// when the window closes or the box cannot open. A test schedules moves, keys and callbacks, then
// RunBox starts the input, blocks in Exec and keeps Detach's answer in closed. Pixels of the open
// box are read from callbacks during the run, those after it show whether the story's picture came
// back. The last two tests leave the box aside and check the button hit test and the fade's blend
// directly.
constexpr uint32_t kBack = 0x64C896;  // B 0x96, G 0xC8, R 0x64 of the story's picture
constexpr uint32_t kBox = Bgr(200, 50, 50);
constexpr uint32_t kYes[3] = {Bgr(10, 200, 10), Bgr(20, 220, 20), Bgr(30, 240, 30)};
constexpr uint32_t kNo[3] = {Bgr(200, 10, 10), Bgr(220, 20, 20), Bgr(240, 30, 30)};
// The first two points are the buttons' exact centres, as the cursor test compares them with the
// warps. Yes starts at (524, 386) and measures 104 x 48, so its centre is (524 + 52, 386 + 24) =
// (576, 410).
constexpr Point kOnYes{576, 410}, kOnNo{748, 410}, kInBox{300, 200};

// The kind's picture: the opaque box with the cells of both buttons below it.
std::vector<std::byte> YesNoPicture(int h = 552) {
    std::vector<uint8_t> px = Solid(1016, h, kBox);
    // The height test keeps FillRect inside the buffer. At 552 rows the three cells fit exactly,
    // 408 + 3 x 48; at 500 just the first is drawn, as the second would end at row 504.
    for (int cell = 0; cell < 3 && 408 + cell * 48 + 48 <= h; ++cell) {
        FillRect(px, 1016, 0, 408 + cell * 48, 104, 48, kYes[cell]);
        FillRect(px, 1016, 104, 408 + cell * 48, 80, 48, kNo[cell]);
    }
    return tools::EncodeAbm32(1016, h, px);
}

// Equal within 2 a channel: the two-pixel blend weighs 255 as 254, and a button is blended
// over the box.
bool Near(uint32_t a, uint32_t b) {
    for (int shift = 0; shift < 24; shift += 8) {
        const int d = static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF);
        if (d < -2 || d > 2) return false;
    }
    return true;
}

uint32_t Half(uint32_t bgr) {
    // The part taken away is rounded down, so an odd channel keeps the larger half: 200 gives 100,
    // 75 gives 75 - 37 = 38. The result is compared exactly, so the rounding has to agree with the
    // mode's.
    auto h = [](uint32_t v) { return v - (v * 128 >> 8); };
    return h(bgr & 0xFF) | h((bgr >> 8) & 0xFF) << 8 | h((bgr >> 16) & 0xFF) << 16;
}

class MsgModeTest : public ::testing::Test, protected ModeFixture {
protected:
    void SetUp() override {
        Fill(kBack);
        ResetSettings();
        // The same picture serves each kind, so a test may open the box with whichever kind it
        // likes.
        for (const char* name : CMsgMode::kPictures) scope.files.AddFile(std::string("GRP/") + name, YesNoPicture());
    }
    void TearDown() override { ResetSettings(); }
    // The context must be set before Exec. Detach is called after a failed run too, and its answer
    // tells whether the window was closed, which the result -1 alone does not.
    int RunBox(int kind) {
        box.SetContext(Context());
        input.Start();
        const int result = box.Exec(SurfaceDescOf(screen), &window, &keys, nullptr, kind, &window.Hooks());
        closed = box.Detach();
        return result;
    }
    CMsgMode box;
    bool closed = false;
};

// One played case. The script merely schedules events on the input; nothing happens until RunBox
// starts it.
struct Play {
    const char* name;
    std::function<void(TimedInput&)> script;
    int result;
};

// Enter takes the hovered button, while space and the right button answer 2 even with the cursor
// on yes. The edge case clicks at (628, 434), one past the last drawn pixel of yes both ways, and
// still gets yes because the far edges belong to the button.
TEST_F(MsgModeTest, ThePlayersChoiceIsTheResult) {
    const Play plays[] = {
        {"click on yes", [](TimedInput& in) { in.MoveAt(100, kOnYes); in.HoldButtonAt(200, 0, 60); }, 1},
        {"click on no", [](TimedInput& in) { in.MoveAt(100, kOnNo); in.HoldButtonAt(200, 0, 60); }, 2},
        {"Enter on yes", [](TimedInput& in) { in.MoveAt(100, kOnYes); in.HoldKeyAt(200, platform::DIK_RETURN, 60); }, 1},
        {"a click on the box's edge", [](TimedInput& in) { in.MoveAt(100, {524 + 104, 386 + 48}); in.HoldButtonAt(200, 0, 60); }, 1},
        {"space cancels", [](TimedInput& in) { in.HoldKeyAt(200, platform::DIK_SPACE, 60); }, 2},
        {"the right button cancels", [](TimedInput& in) { in.MoveAt(100, kOnYes); in.HoldButtonAt(200, 1, 60); }, 2},
        {"a click beside the buttons does nothing",
         [](TimedInput& in) {
             // (300, 200) lies in the box but on neither button. Had that click ended the box, the
             // later click on yes could not give the 1 expected.
             in.MoveAt(100, kInBox);
             in.HoldButtonAt(150, 0, 60);
             in.MoveAt(400, kOnYes);
             in.HoldButtonAt(500, 0, 60);
         },
         1},
        {"right with nothing hovered goes to no",
         [](TimedInput& in) { in.HoldKeyAt(100, platform::DIK_RIGHT, 40); in.HoldKeyAt(300, platform::DIK_RETURN, 40); }, 2},
        {"up with nothing hovered goes to no",
         [](TimedInput& in) { in.HoldKeyAt(100, platform::DIK_UP, 40); in.HoldKeyAt(300, platform::DIK_RETURN, 40); }, 2},
        {"left goes from no to yes",
         [](TimedInput& in) {
             // The move makes no the hovered button first, so the 1 that Enter returns can come
             // only from the left key's step to yes.
             in.MoveAt(100, kOnNo);
             in.HoldKeyAt(200, platform::DIK_LEFT, 40);
             in.HoldKeyAt(400, platform::DIK_RETURN, 40);
         },
         1},
        {"down keeps yes",
         [](TimedInput& in) {
             // Down leaves the hover where it is; if it stepped across as right does, Enter would
             // return 2.
             in.MoveAt(100, kOnYes);
             in.HoldKeyAt(200, platform::DIK_DOWN, 40);
             in.HoldKeyAt(400, platform::DIK_RETURN, 40);
         },
         1},
        {"right goes from yes to no",
         [](TimedInput& in) {
             in.MoveAt(100, kOnYes);
             in.HoldKeyAt(200, platform::DIK_RIGHT, 40);
             in.HoldKeyAt(400, platform::DIK_RETURN, 40);
         },
         2},
    };
    for (const Play& p : plays) {
        SCOPED_TRACE(p.name);
        // The same input and box serve all the cases, so the preceding schedule is cleared before
        // this case's script adds its own.
        input.Reset();
        Fill(kBack);
        p.script(input);
        EXPECT_EQ(RunBox(1), p.result);
        EXPECT_FALSE(closed);
        // (200, 150) shows the box's colour while it is open, so reading the story's colour here
        // means that the closing fade ran to its end.
        EXPECT_EQ(Pixel(200, 150), kBack) << "the box has faded out to the picture before it";
        EXPECT_EQ(inStep, 1) << "the step flag is given back";
        EXPECT_TRUE(scope.boxes.Boxes().empty());
    }
}

TEST_F(MsgModeTest, ArrowKeysPutTheCursorOnTheButtonsCentre) {
    // With nothing hovered, right goes to no and left then to yes, which makes two warps in that
    // order. The space ends the run and adds none.
    input.HoldKeyAt(100, platform::DIK_RIGHT, 40);
    input.HoldKeyAt(300, platform::DIK_LEFT, 40);
    input.HoldKeyAt(500, platform::DIK_SPACE, 40);
    EXPECT_EQ(RunBox(0), 2);
    ASSERT_EQ(input.warps.size(), 2u);
    EXPECT_EQ(input.warps[0], kOnNo);
    EXPECT_EQ(input.warps[1], kOnYes);
}

TEST_F(MsgModeTest, KindsOutsideTheRangeTakeTheNearestKind) {
    for (auto [kind, expected] : {std::pair{-5, 0}, {9, 3}, {2, 2}}) {
        // With the expected picture as the only one present, a wrongly chosen kind would find no
        // file and end with -1 instead of 2. The pairs cover below the range (-5 to 0), above it
        // (9 to 3) and inside it (2 stays).
        for (const char* name : CMsgMode::kPictures) scope.files.Remove(std::string("GRP/") + name);
        scope.files.AddFile(std::string("GRP/") + CMsgMode::kPictures[expected], YesNoPicture());
        input.Reset();
        input.HoldKeyAt(100, platform::DIK_SPACE, 40);
        EXPECT_EQ(RunBox(kind), 2) << kind << ": the picture of kind " << expected << " is shown";
        EXPECT_EQ(box.Kind(), expected);
    }
}

TEST_F(MsgModeTest, TheBoxIsComposedOverTheDarkenedPictureAndFollowsTheCursor) {
    uint32_t outside = 0, inside = 0, yes = 0, no = 0, hovered = 0;
    // At 100 ms the opening fade is over, as it takes less than 60, and the cursor moves onto yes
    // only at 150. So these samples show both buttons at rest.
    input.At(100, [&] {
        outside = Pixel(10, 10);
        inside = Pixel(200, 150);
        // (530, 390) lies 6 right and 4 down inside yes, and the next probe (712, 390) is inside
        // no, which starts at x 708.
        yes = Pixel(530, 390);
        no = Pixel(712, 390);
    });
    input.MoveAt(150, kOnYes);
    // Between the move at 150 and the cancel at 300, so the redraw for the hover has happened and
    // the box is still open.
    input.At(200, [&] { hovered = Pixel(530, 390); });
    input.HoldKeyAt(300, platform::DIK_SPACE, 40);
    EXPECT_EQ(RunBox(2), 2);
    // Compared exactly, because outside the box the picture is darkened and nothing is blended
    // over it; the probes on the box need the tolerance.
    EXPECT_EQ(outside, Half(kBack)) << "the story's picture at half brightness";
    EXPECT_PRED2(Near, inside, kBox);
    EXPECT_PRED2(Near, yes, kYes[0]);
    EXPECT_PRED2(Near, no, kNo[0]);
    EXPECT_PRED2(Near, hovered, kYes[1]) << "the hover picture under the cursor";
    // Yes counts as 1, and cancelling with space leaves the hover as it was although the result is
    // 2.
    EXPECT_EQ(box.Hovered(), 1);
}

TEST_F(MsgModeTest, FadesStepEvery15MsUnlessCtrlCutsThemOrEffectsAreOff) {
    // When the whole box first shows, from the start: the open fade's pace.
    auto shownAfter = [this](bool holdCtrl) {
        // 0 means not seen yet; the first look that finds the box's colour fixes the time.
        uint32_t shown = 0;
        input.Reset();
        // Ctrl is down from the start until 1000 and up again before the space at 1100, so the
        // opening fade is the one it cuts.
        if (holdCtrl) input.HoldKeyAt(0, platform::DIK_LCONTROL, 1000);
        input.HoldKeyAt(1100, platform::DIK_SPACE, 40);
        input.onLook = [&] {
            if (!shown && Near(Pixel(200, 150), kBox)) shown = input.Now();
        };
        EXPECT_EQ(RunBox(1), 2);
        // The hook refers to the local shown, which ends with this call; left in place it would
        // write to a dead variable in the next run.
        input.onLook = nullptr;
        return shown;
    };
    // Both timed runs come before g_bEffectsOff is set, because the flag is global and would take
    // their fades away.
    const uint32_t normal = shownAfter(false);
    const uint32_t ctrl = shownAfter(true);
    g_bEffectsOff = 1;
    const uint32_t off = shownAfter(false);
    // Three steps of 15 ms make 45. The bound of 60 below rules out a fourth step.
    EXPECT_GE(normal, 45u) << "three steps of 15 ms";
    EXPECT_LT(normal, 60u);
    EXPECT_LT(ctrl, 20u) << "Ctrl ends the fade after its first step";
    EXPECT_LT(off, 3u) << "no fade with effects off";
}

TEST_F(MsgModeTest, ClosingTheWindowEndsTheBoxWithMinusOneAndTheStoryPicture) {
    // Posted from inside the run, so the message arrives while the box is open and its hook is in
    // place.
    input.At(200, [&] { window.PostMessage(platform::WM_CLOSE, 0, 0); });
    EXPECT_EQ(RunBox(1), -1);
    EXPECT_TRUE(closed) << "the runner learns that the window was closed";
    EXPECT_EQ(Pixel(200, 150), kBack) << "the picture before the box is back";
    EXPECT_EQ(window.Hooks().Count(), 0) << "the box's hook is gone";
    // Until the runner answers the close, the box does not open again.
    input.Reset();
    // No close is posted this time: the request kept from the run before is enough to refuse the
    // box.
    EXPECT_EQ(RunBox(1), -1);
    // Takes the runner's part by clearing the request by hand; the box itself keeps it across
    // runs.
    box.m_bCloseRequested = 0;
    input.Reset();
    input.HoldKeyAt(100, platform::DIK_SPACE, 40);
    EXPECT_EQ(RunBox(1), 2) << "after the runner's answer the box opens again";
}

TEST_F(MsgModeTest, APictureThatIsMissingOrTooSmallEndsTheBoxUnseen) {
    // Empty bytes stand for a file that is not there. 500 rows hold one of the three button rows,
    // and the cut file has lost half of its bytes.
    const std::pair<const char*, std::vector<std::byte>> bad[] = {
        {"missing", {}},
        {"too few rows", YesNoPicture(500)},
        {"cut short", [] {
             auto b = YesNoPicture();
             b.resize(b.size() / 2);
             return b;
         }()},
    };
    for (const auto& [what, bytes] : bad) {
        SCOPED_TRACE(what);
        // The file is removed first each time, since SetUp or the preceding case has left one, and
        // the missing case must find none. The pictures of the other kinds stay.
        scope.files.Remove("GRP/end_yn.abm");
        if (!bytes.empty()) scope.files.AddFile("GRP/end_yn.abm", bytes);
        input.Reset();
        EXPECT_EQ(RunBox(1), -1);
        EXPECT_EQ(Pixel(200, 150), kBack) << "nothing was shown";
        EXPECT_TRUE(scope.boxes.Boxes().empty()) << "no message: the caller asks its own way";
    }
}

TEST(ButtonDefTest, HitsAreInclusiveFirstMatchAnd255ForNone) {
    // The buttons overlap. With far edges included the first covers x 10 to 30 and y 10 to 20, the
    // second x 25 to 45 and y 15 to 25. (27, 17) is in both and gives 0, but 1 when the search
    // starts at index 1, so the answer counts from the table's start and not from first.
    const ButtonDef table[] = {
        {10, 10, 20, 10, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
        {25, 15, 20, 10, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
    };
    const struct {
        Point p;
        size_t first;
        int hit;
    } cases[] = {
        {{10, 10}, 0, 0}, {{30, 20}, 0, 0}, {{31, 20}, 0, 1}, {{45, 25}, 0, 1}, {{46, 25}, 0, 255},
        {{9, 10}, 0, 255}, {{27, 17}, 0, 0}, {{27, 17}, 1, 1}, {{-1, -1}, 0, 255},
    };
    for (const auto& c : cases) EXPECT_EQ(HitTestButtons(table, c.p, c.first), c.hit) << c.p.x << "," << c.p.y;
}

}  // namespace

namespace {

TEST(ModeFadeTest, BlendsFromTheMultiplyRowsAsTheBlendTableMergeDoes) {
    CBuffer front, behind, out, reference;
    for (CBuffer* b : {&front, &behind, &out, &reference}) b->Create(CBuffer::kKindHeap, 64, 4, nullptr);
    // A fixed seed gives the same bytes on each run, so a mismatch can be repeated.
    uint32_t seed = 7;
    for (CBuffer* b : {&front, &behind})
        for (int i = 0; i < 64 * 4 * 4; ++i) {
            seed = seed * 214013u + 2531011u;
            // Every fourth byte equal in both, so the pass-through is met too.
            b->Pixels()[i] = i % 4 == 3 ? 77 : static_cast<uint8_t>(seed >> 16);
        }
    // The levels take in both ends, 0 and 255, where rounding in the multiply rows would show
    // first, and three between.
    for (int level : {0, 64, 128, 192, 255}) {
        BlendThroughTable(front, behind, out, MulTable().data(), level);
        BlendThroughTable8(front.Pixels(), behind.Pixels(), reference.Pixels(), 64 * 4, 4, 0, 0, 0, BlendSlice(level));
        // The comparison covers all 1024 bytes of the 64 x 4 picture, the fourth byte of each
        // pixel included, and allows no tolerance.
        EXPECT_EQ(std::memcmp(out.Pixels(), reference.Pixels(), 64 * 4 * 4), 0) << level;
    }
}

}  // namespace
