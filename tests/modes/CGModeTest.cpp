// The CG gallery played on the fake clock: the page of a list, unlock by globals, hover, the
// viewer skipping locked pictures, pans by group and their steps, cross-fades, and the lists
// and pictures that are missing.
#include <gtest/gtest.h>

#include "modes/GalleryTestSupport.h"
#include "modes/cg/CGMode.h"
#include "platform/Msg.h"
#include "support/FakeMessageBox.h"

using namespace testing_support;
using platform::Point;

namespace {


// Drives the gallery with clicks and keys queued at fixed times and compares the pixels seen on
// the way. A test adds its list and pictures and unlocks names through the globals, then queues
// input and samples, and last calls Run, which plays everything until the mode ends. Exec returns
// only after the gallery has closed and the old screen is back, so whatever it showed must be
// caught by timed callbacks or by the onLook hook while Run is busy.
constexpr uint32_t kStory = Bgr(90, 120, 150);
constexpr uint8_t kPanMarker = 0xAB;  // the red byte of every pixel of the tall test picture

// The two fields of a list entry that the tests vary; AddList sets the one between them to 0.
struct Record {
    const char* name;
    int32_t group;
};

class CGModeTest : public ::testing::Test, protected ModeFixture {
protected:
    void SetUp() override {
        Fill(kStory);
        ResetSettings();
        AddPagePictures(scope.files, "cgm");
    }
    void TearDown() override { ResetSettings(); }

    void AddList(std::initializer_list<Record> records, int n = 0) {
        std::vector<CGListEntry> entries;
        for (const Record& r : records) entries.push_back({r.name, 0, r.group});
        scope.files.AddFile(ListFileName("cglist", n), tools::EncodeCGList(entries));
    }
    void AddPicture(const char* name, int w, int h, uint32_t bgr) {
        scope.files.AddFile(std::string("GRP/") + name + ".bmp", tools::EncodeBmp24(w, h, Solid(w, h, bgr)));
    }
    // 1280 x 1440 whose pixel rows tell their number: B the low byte, G the high byte.
    void AddTallPicture(const char* name) {
        std::vector<uint8_t> px(static_cast<size_t>(1280) * 1440 * 4);
        for (int y = 0; y < 1440; ++y)
            for (int x = 0; x < 1280; ++x) {
                uint8_t* p = &px[(static_cast<size_t>(y) * 1280 + x) * 4];
                p[0] = y & 0xFF;
                p[1] = static_cast<uint8_t>(y >> 8);
                p[2] = kPanMarker;
                p[3] = 255;
            }
        scope.files.AddFile(std::string("GRP/") + name + ".bmp", tools::EncodeBmp24(1280, 1440, px));
    }
    void Unlock(const char* name) { g_pGlobals.AddInt(name, 1); }
    // The picture rows shown at the top of the screen while the viewer runs, in their order.
    void RecordPanRows(std::vector<int>& rows) {
        input.onLook = [this, &rows] {
            const uint8_t* p = screen.Row(0);
            if (p[2] != kPanMarker) return;  // a fade's blend, or no picture
            const int y = p[0] | p[1] << 8;
            if (rows.empty() || rows.back() != y) rows.push_back(y);
        };
    }
    int Run() {
        mode.SetContext(Context());
        // A screen that never ends fails instead of running on.
        input.At(60000, [this] {
            ADD_FAILURE() << "the gallery did not end";
            mode.m_bRunning = 0;
        });
        input.Start();
        const SurfaceDesc prev = SurfaceDescOf(previous);
        const int result = mode.Exec(SurfaceDescOf(screen), SurfaceDescOf(modeBuffer), &prev, &window, &keys, &window.Hooks());
        closed = mode.Detach();
        return result;
    }
    void ClickAt(uint32_t at, Point p) {
        input.MoveAt(at - 50, p);
        input.HoldButtonAt(at, 0, 60);
    }
    void CancelAt(uint32_t at) { input.HoldKeyAt(at, platform::DIK_SPACE, 60); }
    void SampleAt(uint32_t at, Point p, uint32_t& out) {
        input.At(at, [this, p, &out] { out = Pixel(p.x, p.y); });
    }

    EngineStateScope engine;
    CCGMode mode;
    bool closed = false;
};

TEST_F(CGModeTest, PageShowsUnlockedGroupsLockedOnesAndNothingPastTheList) {
    // Five records make four groups, since pb and pc share group 2. Slots 0 to 3 stand for groups
    // 1 to 4, and slot 4 has none.
    AddList({{"pa", 1}, {"pb", 2}, {"pc", 2}, {"pd", 3}, {"pe", 4}});
    Unlock("PA");  // any letter case
    Unlock("pc");  // one picture of a group unlocks the group
    Unlock("Pe");
    std::vector<uint8_t> page;
    // The copy is taken while the page shows, 100 ms before cancel. After Run the screen holds the
    // story's picture again, as the last check wants.
    input.At(800, [&] { page = Snapshot(screen); });
    CancelAt(900);
    EXPECT_EQ(Run(), 0);
    EXPECT_FALSE(closed);
    ASSERT_FALSE(page.empty());
    CBuffer shown;
    shown.Attach(1280, 720, 32, page.data());
    auto at = [&](Point p) {
        const uint8_t* px = shown.Row(p.y) + p.x * 4;
        return Bgr(px[0], px[1], px[2]);
    };
    EXPECT_EQ(at(SlotCentre(0)), Tinted(ThumbColour(0), 0x80)) << "unlocked: its thumbnail, dimmed";
    EXPECT_EQ(at(SlotCentre(1)), Tinted(ThumbColour(1), 0x80));
    EXPECT_PRED2(Near, at(SlotCentre(2)), Tinted(kLockedColour, 0x80)) << "locked: the locked plate";
    EXPECT_EQ(at(SlotCentre(3)), Tinted(ThumbColour(3), 0x80));
    EXPECT_EQ(at(SlotCentre(4)), kPageBack) << "no group: the background";
    EXPECT_PRED2(Near, at({90, 640}), kPartStates[0]) << "back in its normal state";
    EXPECT_EQ(at({100, 160}), kPageBack) << "one list: no tabs";
    EXPECT_EQ(at({810, 60}), kPageBack) << "one page: no page buttons";
    // Slot 1 is group 2: of its two pictures only pc is unlocked.
    EXPECT_EQ(mode.m_anSlotSeen[1], 1);
    EXPECT_EQ(mode.m_anSlotSize[1], 2);
    ExpectGolden("page", page, 0x783ff87d255b8325ull);
    EXPECT_EQ(Pixel(640, 360), kStory) << "the screen the player left, back";
}

// The gallery opens on the story's picture without its message window (the previous screen),
// fades from it, and fades back into it and leaves it on the screen when it closes.
TEST_F(CGModeTest, OpensAndClosesOnTheStorysPictureWithoutItsWindow) {
    AddList({{"pa", 1}});
    DrawStoryWindow(Bgr(250, 250, 250));
    StoryWindowWatch watch;
    input.onLook = WatchStoryWindow(watch);
    CancelAt(900);
    EXPECT_EQ(Run(), 0);
    EXPECT_GT(watch.looks, 20);
    EXPECT_EQ(watch.first, kStory) << "the scene under the window, at once";
    EXPECT_EQ(watch.shown, 0) << "the window never shows, not even in the fades";
    EXPECT_EQ(Pixel(1200, 600), kStory) << "the scene under the window, back";
}

TEST_F(CGModeTest, HoverLightensTheThumbnailAndCancelEnds) {
    AddList({{"pa", 1}, {"pb", 2}});
    Unlock("pa");
    uint32_t hovered = 0, other = 0;
    // The cursor rests on slot 0 for 100 ms before both slots are sampled at the same moment. A
    // smaller tint value means a lighter thumbnail: 0x40 under the cursor, 0x80 elsewhere.
    input.MoveAt(700, SlotCentre(0));
    SampleAt(800, SlotCentre(0), hovered);
    SampleAt(800, SlotCentre(1), other);
    CancelAt(900);
    EXPECT_EQ(Run(), 0);
    EXPECT_EQ(hovered, Tinted(ThumbColour(0), 0x40));
    EXPECT_PRED2(Near, other, Tinted(kLockedColour, 0x80));
}

TEST_F(CGModeTest, ViewerShowsTheGroupsUnlockedPicturesInListOrder) {
    g_bEffectsOff = 1;  // every fade a single copy: the pictures can be read after each click
    AddList({{"p1", 7}, {"p2", 7}, {"p3", 7}, {"p4", 7}, {"p5", 7}, {"q1", 8}});
    const uint32_t colours[] = {Bgr(200, 0, 0), Bgr(0, 200, 0), Bgr(0, 0, 200), Bgr(200, 200, 0), Bgr(0, 200, 200)};
    const char* names[] = {"p1", "p2", "p3", "p4", "p5"};
    for (int i = 0; i < 5; ++i) AddPicture(names[i], 1280, 720, colours[i]);
    // Takes the place of the full-size p5 from the loop above. Centred, 640 x 360 covers x 320 to
    // 959 and y 180 to 539, so (640, 360) lies in the picture and (10, 10) in the black around it.
    AddPicture("p5", 640, 360, colours[4]);  // smaller than the screen: in the middle of black
    for (const char* n : {"p1", "p3", "p5", "q1"}) Unlock(n);
    // corner starts at 1 because 0 is the value expected of it; a sample that never ran would
    // otherwise pass.
    uint32_t first = 0, second = 0, third = 0, corner = 1, back = 0;
    ClickAt(600, SlotCentre(0));
    SampleAt(800, {640, 360}, first);
    ClickAt(1000, {640, 360});
    SampleAt(1200, {640, 360}, second);
    ClickAt(1400, {640, 360});
    SampleAt(1600, {640, 360}, third);
    SampleAt(1600, {10, 10}, corner);
    ClickAt(1800, {640, 360});  // past the last: back to the page
    SampleAt(2000, SlotCentre(1), back);
    CancelAt(2200);
    EXPECT_EQ(Run(), 0);
    EXPECT_EQ(first, colours[0]);
    EXPECT_EQ(second, colours[2]) << "the locked second picture is left out";
    EXPECT_EQ(third, colours[4]);
    EXPECT_EQ(corner, 0u);
    EXPECT_EQ(back, Tinted(ThumbColour(1), 0x80)) << "the page with its buttons again";
    EXPECT_EQ(mode.m_nPanMode, 0);
}

TEST_F(CGModeTest, LockedGroupOpensNothing) {
    AddList({{"pa", 1}});
    uint32_t slot = 0;
    // The click leaves the cursor on the slot, which is why the locked plate is expected with the
    // hover tint 0x40 and not the resting 0x80.
    ClickAt(700, SlotCentre(0));
    SampleAt(900, SlotCentre(0), slot);
    CancelAt(1000);
    EXPECT_EQ(Run(), 0);
    EXPECT_PRED2(Near, slot, Tinted(kLockedColour, 0x40)) << "still the page, the slot under the cursor";
}

TEST_F(CGModeTest, PansUpForTheListedGroupsAndDownOtherwise) {
    struct Case {
        int32_t group;
        int first, last, step;
    };
    for (const Case c : {Case{120, 720, 0, -4}, Case{150, 0, 720, 4}, Case{404, 720, 0, -4}}) {
        SCOPED_TRACE(c.group);
        input.Reset();
        AddList({{"tall", c.group}});
        AddTallPicture("tall");
        Unlock("tall");
        std::vector<int> rows;
        RecordPanRows(rows);
        ClickAt(600, SlotCentre(0));
        CancelAt(9000);  // after the pan's 180 steps of 33 ms: the viewer, then the gallery
        CancelAt(10500);
        EXPECT_EQ(Run(), 0);
        ASSERT_FALSE(rows.empty());
        EXPECT_EQ(rows.front(), c.first) << "the cross-fade ends at the start";
        EXPECT_EQ(rows.back(), c.last);
        EXPECT_EQ(rows.size(), 181u) << "the start, then 180 steps of 4 pixels";
        for (size_t i = 1; i < rows.size(); ++i)
            if (rows[i] - rows[i - 1] != c.step) {
                ADD_FAILURE() << "step " << i << ": " << rows[i - 1] << " to " << rows[i];
                break;
            }
        g_pGlobals.FreeAll();
    }
}

TEST_F(CGModeTest, EffectsOffShowsOnlyThePansEnd) {
    g_bEffectsOff = 1;
    // Group 101 pans upward, so the end of its pan is row 0. With effects off that must be the
    // only row ever seen.
    AddList({{"tall", 101}});
    AddTallPicture("tall");
    Unlock("tall");
    std::vector<int> rows;
    RecordPanRows(rows);
    ClickAt(600, SlotCentre(0));
    CancelAt(1200);
    CancelAt(2200);
    EXPECT_EQ(Run(), 0);
    EXPECT_EQ(rows, std::vector<int>{0});
}

TEST_F(CGModeTest, ViewerCrossFadesFromBlack) {
    AddList({{"pa", 1}});
    AddPicture("pa", 1280, 720, Bgr(40, 80, 240));
    Unlock("pa");
    std::vector<uint8_t> midFade;
    ClickAt(600, SlotCentre(0));
    // Pressed at 600, released at 660; the fade to black takes seven steps of 33 ms, the
    // cross-fade's fourth step falls at about 1000.
    input.At(1000, [&] { midFade = Snapshot(screen); });
    CancelAt(2000);
    CancelAt(3000);
    EXPECT_EQ(Run(), 0);
    ASSERT_FALSE(midFade.empty());
    // Red is the byte to watch: its target of 240 is the highest of the three, so a half-done
    // blend lies clearly between the two limits.
    const uint8_t* centre = &midFade[(static_cast<size_t>(360) * 1280 + 640) * 4];
    EXPECT_GT(centre[2], 0) << "on its way from black";
    EXPECT_LT(centre[2], 240) << "not there yet";
    ExpectGolden("viewer-mid-fade", midFade, 0x2e048d6848bd0325ull);
}

TEST_F(CGModeTest, MissingListOrPictureEndsWithMinusOne) {
    EXPECT_EQ(Run(), -1);
    ASSERT_EQ(scope.boxes.Boxes().size(), 1u);
    EXPECT_EQ(scope.boxes.Boxes()[0].text, std::string("cglist.datのファイルデータ取得に失敗しました。"));

    // The second run has a list file, but one too short to read. It must fail like a missing one
    // and bring its own message box, which makes two in all.
    scope.files.AddFile("cglist00.dat", std::string(5, '\0'));  // shorter than its trailer
    EXPECT_EQ(Run(), -1);
    EXPECT_EQ(scope.boxes.Boxes().size(), 2u);

    AddList({{"gone", 1}});
    // The picture must be unlocked, or the click would open nothing and the missing file would
    // never be asked for.
    Unlock("gone");
    ClickAt(700, SlotCentre(0));
    EXPECT_EQ(Run(), -1) << "a picture found neither as .bmp nor as .abm";
}

TEST_F(CGModeTest, TabOfAMissingListCannotBeChosen) {
    AddList({{"pa", 1}}, 0);
    AddList({{"pb", 1}}, 2);  // list 01 missing: two lists, tabs 0 and 1
    uint32_t tab0 = 0, tab1 = 0;
    SampleAt(800, {100, 160}, tab0);
    SampleAt(800, {100, 320}, tab1);
    // The click goes to the place where the tab of list 01 would be. The count of 2 comes from
    // lists 00 and 02, yet a tab stands for a list's number, so the current list must stay 0.
    ClickAt(900, {100, 320});
    CancelAt(1200);
    EXPECT_EQ(Run(), 0);
    EXPECT_EQ(mode.m_nListCount, 2);
    EXPECT_PRED2(Near, tab0, kPartStates[2]) << "the current list's tab, selected";
    EXPECT_EQ(tab1, kPageBack) << "no tab for the missing list";
    EXPECT_EQ(mode.m_nList, 0);
    EXPECT_TRUE(scope.boxes.Boxes().empty());
}

TEST_F(CGModeTest, StripPlaysItsSequenceOverCellZero) {
    g_bEffectsOff = 1;
    const uint32_t cells[4] = {Bgr(50, 50, 50), Bgr(250, 0, 0), Bgr(0, 250, 0), Bgr(0, 0, 250)};
    std::vector<std::vector<uint8_t>> frames;
    for (int i = 0; i < 4; ++i) {
        std::vector<uint8_t> px = Solid(1280, 720, cells[i]);
        // Cells 1 to 3 cover only a square in the middle; around it cell 0 shows through.
        if (i > 0)
            for (int y = 0; y < 720; ++y)
                for (int x = 0; x < 1280; ++x)
                    if (x < 600 || x >= 680 || y < 320 || y >= 400) px[(static_cast<size_t>(y) * 1280 + x) * 4 + 3] = 0;
        frames.push_back(std::move(px));
    }
    // The sequence names cells 0, 1, 2 and 1 again. Cell 3 is in the strip but not in the
    // sequence, so its colour must not turn up in the two rounds checked.
    scope.files.AddFile("GRP/twinkle.abm", tools::EncodeStrip(1, 1280, 720, frames, {{0, {0, 1, 2, 1}}}));
    AddList({{"twinkle", 3}});
    Unlock("twinkle");
    std::vector<uint32_t> middle;
    uint32_t edge = 0;
    input.onLook = [&] {
        if (Pixel(10, 10) != cells[0]) return;  // not the picture yet
        edge = Pixel(10, 10);
        const uint32_t m = Pixel(640, 360);
        // Storing only changes loses no step here: the sequence never has the same cell twice in a
        // row, not even where it starts over from 1 to 0.
        if (middle.empty() || middle.back() != m) middle.push_back(m);
    };
    ClickAt(600, SlotCentre(0));
    CancelAt(1100);
    CancelAt(2000);
    EXPECT_EQ(Run(), 0);
    // From the first showing of cell 0 on, two rounds of the sequence.
    size_t from = 0;
    while (from < middle.size() && !Near(middle[from], cells[0])) ++from;
    // Eight entries are two rounds of four. If cell 0 was never found, from equals the size and
    // this stops the test before the loop below reads past the end.
    ASSERT_GE(middle.size(), from + 8);
    constexpr int kSequence[] = {0, 1, 2, 1};
    for (size_t i = 0; i < 8; ++i) EXPECT_PRED2(Near, middle[from + i], cells[kSequence[i % 4]]) << i;
    EXPECT_EQ(edge, cells[0]);
}

TEST(CGPanTable, GroupsThatPanUpward) {
    // The first and last group of each upward range: 101 to 149, 201 to 218, 301 to 316 and 401 to
    // 404. The next line takes the neighbours just outside, where an off-by-one would show.
    for (int g : {101, 149, 201, 218, 301, 316, 401, 404}) EXPECT_EQ(CGPanModeOf(g), 1) << g;
    for (int g : {0, 100, 150, 200, 219, 300, 317, 400, 405}) EXPECT_EQ(CGPanModeOf(g), 0) << g;
}

}  // namespace
