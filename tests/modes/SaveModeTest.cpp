// The save and load screens on fake services: the newest slot chosen by fixed file times, the
// rows' labels and comments (short and damaged headers read as empty), the arrow keys' cursor
// moves, the results, the dialog with a composition under way, and golden frames.
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <map>

#include "PngIo.h"
#include "graphics/CAntiFont.h"
#include "modes/ModeTestSupport.h"
#include "modes/save/SaveMode.h"
#include "platform/Msg.h"
#include "savedata/Settings.h"
#include "savedata/SlotFile.h"
#include "story/script/SystemCommands.h"
#include "support/FakeFontEngine.h"
#include "support/FakeTextInput.h"

using namespace testing_support;
using platform::Point;

namespace {

// Runs the save and load screen through its real loop against an in-memory disk, a fake clock,
// fake fonts and a fake input method. SetUp stores made-up pictures in flat colours, so a
// rectangle taken from the wrong place changes the frame. A test first queues its input by time,
// then calls Run, which returns when the screen has ended; checks in the middle of a run are
// callbacks queued with At. The queued cancel or click on Back is what ends a successful run, so a
// new test has to queue one. What the screen decided is read from the mode afterwards.
constexpr uint32_t kBackColour = Bgr(60, 30, 20);
// One colour for each of the three cells that PartsPicture stacks vertically; both widths of row
// use the same three.
constexpr uint32_t kRowCell[3] = {Bgr(90, 40, 40), Bgr(160, 80, 60), Bgr(40, 160, 200)};
constexpr uint32_t kThumbColour = Bgr(30, 140, 60);
constexpr Point kOnYes{576, 410}, kOnNo{748, 410};

// The sheet is filled to its full height: three 560x56 cells take y 0 to 167, three 608x48 cells
// take y 168 to 311. The small 72x32 piece sits to the right of the second group. Pixels outside
// these stay zero.
std::vector<std::byte> PartsPicture() {
    std::vector<uint8_t> px(680 * 312 * 4, 0);
    for (int cell = 0; cell < 3; ++cell) {
        FillRect(px, 680, 0, cell * 56, 560, 56, kRowCell[cell]);
        FillRect(px, 680, 0, 168 + cell * 48, 608, 48, kRowCell[cell]);
    }
    FillRect(px, 680, 608, 168, 72, 32, Bgr(0, 200, 255));
    return tools::EncodeAbm32(680, 312, px);
}

// The button cells lie inside the panel image, below y 408, and three cells of 48 end exactly at
// its height of 552. The second colour value of the left button goes 150, 190, 230, so the three
// states of a button can be told apart in a frame.
std::vector<std::byte> DialogPicture() {
    std::vector<uint8_t> px = Solid(1016, 552, Bgr(80, 20, 20));
    FillRect(px, 1016, 212, 210, 512, 40, Bgr(10, 10, 10));
    for (int cell = 0; cell < 3; ++cell) {
        FillRect(px, 1016, 0, 408 + cell * 48, 104, 48, Bgr(10, 150 + cell * 40, 10));
        FillRect(px, 1016, 104, 408 + cell * 48, 80, 48, Bgr(150 + cell * 40, 10, 10));
    }
    return tools::EncodeAbm32(1016, 552, px);
}

// A slot header: the valid word, memo and comment (Shift-JIS), padded to the header's size.
std::vector<std::byte> SlotHeader(std::string_view memo, std::string_view comment) {
    // The header is 176 bytes. The memo field is bytes 16 to 79 and the comment field bytes 80 to
    // 111; everything not written stays zero.
    std::vector<std::byte> b(112 + 64, std::byte{});
    b[0] = std::byte{1};
    // At most 63 bytes of the memo are copied, which leaves a NUL in its 64-byte field. The
    // comment may fill all its 32 bytes, and then the zero at byte 112 ends it. Both are cut by
    // bytes, so a Shift-JIS character can be split.
    std::memcpy(b.data() + 16, memo.data(), std::min<size_t>(memo.size(), 63));
    std::memcpy(b.data() + 80, comment.data(), std::min<size_t>(comment.size(), 32));
    return b;
}

// FNV-1a over the visible colours. The fourth byte of a pixel is skipped, so a different alpha
// alone does not change a golden value, and going through Row keeps padding between rows out of
// it. The golden values depend on this order of bytes.
uint64_t PictureHash(const CBuffer& screen) {
    uint64_t h = 0xcbf29ce484222325ull;
    for (int y = 0; y < 720; ++y)
        for (int x = 0; x < 1280 * 4; ++x)
            if (x % 4 != 3) h = (h ^ screen.Row(y)[x]) * 0x100000001b3ull;
    return h;
}

class SaveModeTest : public ::testing::Test, protected ModeFixture {
protected:
    void SetUp() override {
        // The labels turn file times into local dates, and the expected texts are in UTC. Without
        // a fixed zone they would depend on the machine; tzset makes the new TZ take effect.
        setenv("TZ", "UTC", 1);
        tzset();
        Fill(Bgr(200, 200, 200));
        // Both kinds get their pictures here, so one test can run the save and the load screen in
        // turn.
        for (int kind = 0; kind < 2; ++kind) {
            scope.files.AddFile(std::string("GRP/") + CSaveMode::kPictures[kind][0],
                                tools::EncodeBmp24(1280, 720, Solid(1280, 720, kBackColour)));
            scope.files.AddFile(std::string("GRP/") + CSaveMode::kPictures[kind][1], PartsPicture());
            scope.files.AddFile(std::string("GRP/") + CSaveMode::kPictures[kind][2], DialogPicture());
        }
        scope.files.AddDirectory("save");
        // The current services are copied and two of them replaced, which keeps the fakes the
        // fixture has already installed. This comes before the font and the edit windows are
        // created, so that they find the fakes in place.
        platform::Services s = platform::GetServices();
        s.textInput = &text;
        s.fonts = &fonts;
        platform::SetServices(s);
        CAntiFont::StaticInit();
        CAntiFont::Create();
        platform::LOGFONT lf;
        lf.lfHeight = 24;
        CAntiFont::SetFont(lf);
        mode.CreateEditWindows(&window);
    }
    // Pairs with StaticInit in SetUp, so that the next test starts its own font state.
    void TearDown() override { CAntiFont::StaticExit(); }
    // Slot s saved at the given time (seconds since 1970, UTC).
    void AddSlot(int slot, int64_t when, std::string_view comment = "", std::string_view memo = "") {
        // The parameters arrive as comment, memo, but SlotHeader takes memo, comment. The write
        // time is set last, once the file exists.
        scope.files.AddFile(SlotFilePath(slot), SlotHeader(memo, comment));
        scope.files.SetLastWriteTime(SlotFilePath(slot), when);
    }
    // The thumbnail file is bare pixels with no header: 560 x 315 x 4 = 705600 bytes.
    void AddThumbnail(int slot) {
        scope.files.AddFile(SlotThumbnailPath(slot), [] {
            std::vector<uint8_t> px = Solid(560, 315, kThumbColour);
            return std::vector<std::byte>(reinterpret_cast<std::byte*>(px.data()), reinterpret_cast<std::byte*>(px.data()) + px.size());
        }());
    }
    // Exec holds the whole loop, so everything the run needs must be queued before this call.
    // Detach follows each run, which lets a test run the same mode again; Newest, Page and RowAt
    // still answer after it.
    int Run(int kind) {
        mode.SetContext(Context());
        input.Start();
        const int r = mode.Exec(SurfaceDescOf(screen), SurfaceDescOf(modeBuffer), nullptr, &window, &keys, &window.Hooks(), kind);
        mode.Detach();
        return r;
    }
    // The picture as a PNG in IXA_SAVEMODE_SHOTS, for looking at it.
    void Shot(const char* name) {
        // Without the variable nothing is written, so an ordinary test run leaves no pictures
        // behind.
        const char* dir = std::getenv("IXA_SAVEMODE_SHOTS");
        if (!dir) return;
        std::vector<uint8_t> px(screen.Pixels(), screen.Pixels() + 1280 * 720 * 4);
        tools::RgbaImage image{1280, 720, tools::SwapRedBlue(px)};
        // The fourth byte is forced to 255 so that the PNG is opaque whatever the screen buffer
        // holds there.
        for (size_t i = 3; i < image.rgba.size(); i += 4) image.rgba[i] = 255;
        tools::WritePng(std::filesystem::path(dir) / (std::string(name) + ".png"), image, nullptr);
    }
    void Cancel(uint32_t at) { input.HoldButtonAt(at, 1, 40); }
    // Takes an index into the whole button table, not just a row: 0 to 9 are the rows, 10 to 19
    // the pages, 20 is back and 23 the quick save.
    static Point RowCentre(int row) { return ButtonCentre(CSaveMode::kButtons[static_cast<size_t>(row)]); }

    FakeTextInput text;
    FakeFontEngine fonts;
    // Declared after the fakes, so it is destroyed before them.
    CSaveMode mode;
};

// The page is the newest slot divided by ten: slot 37 opens page index 3, slot 99 index 9. With no
// slot the newest is kNoButton and the first page opens. Slot 100, the quick save, is passed over
// even with the latest time.
TEST_F(SaveModeTest, TheNewestSlotByFileTimeChoosesTheFirstPage) {
    struct Case {
        const char* name;
        std::map<int, int64_t> times;
        int newest, page;
    } cases[] = {
        {"no slot files", {}, kNoButton, 0},
        {"the newest on page 1", {{3, 100}, {5, 200}}, 5, 0},
        {"the newest on page 4", {{3, 100}, {37, 300}, {80, 200}}, 37, 3},
        {"the same time: the lower slot", {{40, 500}, {12, 500}}, 12, 1},
        {"the hundredth slot", {{99, 900}, {1, 100}}, 99, 9},
        {"the quick save does not count", {{100, 999}, {20, 10}}, 20, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Files outlive a case, so all slots are removed first, the quick save included.
        for (int s = 0; s <= kQuickSaveSlot; ++s) scope.files.Remove(SlotFilePath(s));
        for (auto [slot, when] : c.times) AddSlot(slot, when);
        input.Reset();
        Cancel(100);
        EXPECT_EQ(Run(CSaveMode::kLoad), 0) << "left without an action";
        EXPECT_EQ(mode.Newest(), c.newest);
        EXPECT_EQ(mode.Page(), c.page);
    }
}

// All numbered slots here lie in 90 to 99, so page index 9 opens and row r shows slot 90 + r. The
// label counts from one and keeps two digits: slot 90 reads No.91, slot 99 reads No.00.
TEST_F(SaveModeTest, RowsShowDatesAndCommentsOfWholeHeadersOnly) {
    AddSlot(99, 1767312000 + 3600 * 5 + 60 * 7, Sj("最後の一枚"));  // 2026-01-02 05:07 UTC
    // Thirty letters and the first byte of a two-byte character make 31 bytes; the row must show
    // the 30 whole ones.
    AddSlot(90, 1767312000, std::string(30, 'c') + Sj("星").substr(0, 1));
    // The valid word is right, but 9 bytes are far short of a 176-byte header. The length is given
    // because the text contains NULs.
    scope.files.AddFile(SlotFilePath(91), std::string_view("\x01\x00\x00\x00short", 9));
    std::vector<std::byte> wrongWord = SlotHeader("m", "garbage");
    wrongWord[0] = std::byte{7};
    scope.files.AddFile(SlotFilePath(92), wrongWord);
    std::vector<std::byte> noNul = SlotHeader("", "x");
    // The memo fills all 64 bytes with no NUL, so the field has no end of its own, which counts as
    // damage.
    std::fill(noNul.begin() + 16, noNul.begin() + 80, std::byte{'m'});
    scope.files.AddFile(SlotFilePath(93), noNul);
    AddSlot(100, 1767312000, "quick");
    Cancel(100);
    Run(CSaveMode::kLoad);
    ASSERT_EQ(mode.Page(), 9);
    EXPECT_EQ(mode.RowAt(9).label, "No.00 2026/01/02 05:07");
    EXPECT_EQ(mode.RowAt(9).comment, Sj("最後の一枚"));
    EXPECT_EQ(mode.RowAt(0).label, "No.91 2026/01/02 00:00");
    EXPECT_EQ(mode.RowAt(0).comment, std::string(30, 'c')) << "half a character is left out";
    for (int row : {1, 2, 3}) {
        SCOPED_TRACE(row);
        EXPECT_EQ(mode.RowAt(row).exists, 0) << "a short or damaged header reads as empty";
        EXPECT_EQ(mode.RowAt(row).label.substr(6), "----/--/-- --:--");
        EXPECT_EQ(mode.RowAt(row).comment, "");
    }
    EXPECT_EQ(mode.RowAt(CSaveMode::kQuickRowIndex).label, "QSave: 2026/01/02 00:00");
}

// There are no slot files, so page index 0 is current, and "up" from row 0 leads to its button. A
// case with kNoButton as its goal expects the cursor to be left alone.
TEST_F(SaveModeTest, ArrowKeysPutTheCursorOnTheNextEntry) {
    struct Case {
        const char* name;
        int kind, from;
        uint8_t key;
        int to;  // 255: the cursor stays
    } cases[] = {
        {"row 0 up to the current page", 0, 0, platform::DIK_UP, CSaveMode::kPage0},
        {"row 4 down", 0, 4, platform::DIK_DOWN, 5},
        {"row 9 down to back", 0, 9, platform::DIK_DOWN, CSaveMode::kBack},
        {"row 3 left to the quick save (load)", 1, 3, platform::DIK_LEFT, CSaveMode::kQuickRow},
        {"row 3 left (save)", 0, 3, platform::DIK_LEFT, kNoButton},
        {"row right", 0, 3, platform::DIK_RIGHT, kNoButton},
        {"page 1 right", 0, 10, platform::DIK_RIGHT, 11},
        {"page 10 right", 0, 19, platform::DIK_RIGHT, kNoButton},
        {"page 5 down", 0, 14, platform::DIK_DOWN, 0},
        {"back up", 0, 20, platform::DIK_UP, 9},
        {"quick save right", 1, 23, platform::DIK_RIGHT, 0},
        {"quick save up", 1, 23, platform::DIK_UP, CSaveMode::kPage0},
        {"nothing", 0, kNoButton, platform::DIK_LEFT, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        input.Reset();
        // The pointer is in place at 50, well before the key at 200, because the move starts from
        // the entry under it. The point (20, 700) stands for no entry at all.
        if (c.from != kNoButton) input.MoveAt(50, RowCentre(c.from));
        else input.MoveAt(50, {20, 700});
        input.HoldKeyAt(200, c.key, 40);
        Cancel(500);
        EXPECT_EQ(Run(c.kind), 0);
        // warps holds the moves made by the screen; those queued with MoveAt are not in it. One
        // key press must give exactly one.
        if (c.to == kNoButton) EXPECT_TRUE(input.warps.empty());
        else {
            ASSERT_EQ(input.warps.size(), 1u);
            EXPECT_EQ(input.warps[0], RowCentre(c.to));
        }
    }
}

// A single run: page index 6, back to 0, a click on empty row 2, then Back. Leaving by Back also
// returns 0, so no cancel is queued.
TEST_F(SaveModeTest, PagesChangeAndEmptyRowsCannotBeLoaded) {
    AddSlot(4, 100);
    input.MoveAt(50, RowCentre(CSaveMode::kPage0 + 6));
    input.HoldButtonAt(100, 0, 40);
    input.At(300, [&] { EXPECT_EQ(mode.Page(), 6); });
    input.MoveAt(320, RowCentre(CSaveMode::kPage0));
    input.HoldButtonAt(400, 0, 40);
    input.MoveAt(500, RowCentre(2));
    input.HoldButtonAt(600, 0, 40);  // an empty row of the load screen does nothing
    input.At(800, [&] { EXPECT_FALSE(mode.CommentShown()); });
    input.MoveAt(900, RowCentre(CSaveMode::kBack));
    input.HoldButtonAt(1000, 0, 40);
    EXPECT_EQ(Run(CSaveMode::kLoad), 0);
    EXPECT_EQ(mode.Page(), 0);
}

// The steps depend on their times: the dialog opens at 100, composition starts at 400, the keys
// come at 600 and 700, the composition ends at 800, and No is clicked at 1100. The cancel at 1400
// then leaves the save screen itself.
TEST_F(SaveModeTest, TheDialogKeepsItsKeysWhileTheInputMethodComposes) {
    AddSlot(1, 100, Sj("前の"), Sj("部室"));
    std::strcpy(g_szMemo, Sj("天文台").c_str());
    bool composedShot = false;
    input.MoveAt(50, RowCentre(1));
    input.HoldButtonAt(100, 0, 40);
    input.At(400, [&] {
        EXPECT_TRUE(mode.CommentShown());
        EXPECT_EQ(mode.ActiveEditWindow().GetLine(), Sj("前の")) << "the stored comment is the default";
        EXPECT_TRUE(text.started);
        // Typing replaces the default comment, as the later check for a line without it shows.
        text.Type(window, "ほ");
        text.Compose(window, "しぞら", 2);
        // The pointer waits on Yes, so a key wrongly taken as a press would have a button to land
        // on.
        input.cursor = kOnYes;
    });
    // Enter and space while composing press neither yes nor no.
    input.HoldKeyAt(600, platform::DIK_RETURN, 40);
    // Enter is given twice, as a held key for the screen's polling and as a window message for the
    // edit field.
    input.At(600, [&] { window.PostMessage(platform::WM_KEYDOWN, platform::VK_RETURN, 0); });
    input.HoldKeyAt(700, platform::DIK_SPACE, 40);
    input.At(800, [&] {
        EXPECT_TRUE(mode.CommentShown()) << "the dialog is still open";
        EXPECT_TRUE(mode.ActiveEditWindow().HasFocus()) << "Enter went to the input method";
        Shot("save-composing");
        composedShot = true;
        // Taken before the composition is cleared below; the golden value includes the text being
        // composed.
        EXPECT_EQ(PictureHash(screen), 0x3db18d91ddb56e26ull) << "the dialog with a composition under way";
        text.Compose(window, "", 0);
        text.Type(window, "星空");
        window.PostMessage(platform::WM_KEYDOWN, platform::VK_TAB, 0);
    });
    input.At(1000, [&] {
        EXPECT_EQ(mode.ActiveEditWindow().GetLine(), Sj("ほ星空"));
        EXPECT_FALSE(mode.ActiveEditWindow().HasFocus()) << "Tab leaves the field";
        input.cursor = kOnNo;
    });
    input.HoldButtonAt(1100, 0, 40);
    Cancel(1400);
    EXPECT_EQ(Run(CSaveMode::kSave), 0) << "declined";
    // The checks above sit in callbacks, and one that never ran would pass unnoticed.
    EXPECT_TRUE(composedShot);
    EXPECT_FALSE(text.started);
    // The file still has the 176 bytes AddSlot gave it.
    EXPECT_EQ(scope.files.Get(SlotFilePath(1))->size(), SlotHeader("", "").size()) << "nothing saved";
}

TEST_F(SaveModeTest, AModeSwitchMovesTheCommentToTheOtherBoxSelected) {
    input.MoveAt(50, RowCentre(0));
    input.HoldButtonAt(100, 0, 40);
    input.At(400, [&] {
        // A failed ASSERT inside the callback leaves just the callback; the run and the later
        // callbacks go on.
        ASSERT_TRUE(mode.CommentShown());
        text.Type(window, "abc");
    });
    input.At(500, [&] {
        // The global mode is changed before the swap, both here and on the way back, so the active
        // box already belongs to the new mode when it is checked.
        g_nScreenMode = platform::SCREEN_FULL_SCALED;
        mode.SwapEditWindow(false);
        platform::CChildEditWnd& box = mode.ActiveEditWindow();
        EXPECT_EQ(box.Id(), CSaveMode::kCommentBoxIdFull);
        EXPECT_EQ(box.GetLine(), "abc");
        // The selection 0 to 3 covers all of "abc", so the next typed character would replace it.
        EXPECT_EQ(box.SelStart(), 0u);
        EXPECT_EQ(box.SelEnd(), 3u);
        EXPECT_TRUE(box.HasFocus());
        g_nScreenMode = platform::SCREEN_WINDOW;
        mode.SwapEditWindow(true);
        EXPECT_EQ(mode.ActiveEditWindow().GetLine(), "abc");
        window.PostMessage(platform::WM_KEYDOWN, platform::VK_TAB, 0);
    });
    input.MoveAt(600, kOnNo);
    input.HoldButtonAt(700, 0, 40);
    Cancel(1000);
    EXPECT_EQ(Run(CSaveMode::kSave), 0);
    EXPECT_EQ(g_nScreenMode, platform::SCREEN_WINDOW);
}

// The three slots are an hour apart from 2026-01-01 00:00 UTC, which makes slot 5 the newest. The
// quick save has the same time but must not displace it. Both screens are drawn from the same
// files.
TEST_F(SaveModeTest, GoldenFramesWithThreeFilledSlots) {
    AddSlot(0, 1767225600, Sj("はじまり"));
    AddSlot(1, 1767229200, "second");
    AddSlot(5, 1767232800, Sj("星の夜"));
    AddThumbnail(5);
    AddSlot(100, 1767232800, "");
    struct Frame {
        int kind;
        const char* name;
        uint64_t hash;
    } frames[] = {{CSaveMode::kSave, "save-three-slots", 0xd6529bf877d50facull}, {CSaveMode::kLoad, "load-three-slots", 0x9c1a88a1cd8846afull}};
    for (const Frame& f : frames) {
        SCOPED_TRACE(f.name);
        input.Reset();
        input.MoveAt(50, RowCentre(5));
        input.At(300, [&] {
            Shot(f.name);
            EXPECT_EQ(PictureHash(screen), f.hash);
            // Ten pixels inside the thumbnail's corner at (43, 157), away from its edge. This
            // tells a missing thumbnail from other differences in the hash.
            EXPECT_EQ(Pixel(43 + 10, 157 + 10), kThumbColour) << "the hovered slot's thumbnail";
        });
        Cancel(400);
        EXPECT_EQ(Run(f.kind), 0);
        EXPECT_EQ(mode.Newest(), 5);
    }
}

// No cancel is queued: the -1 has to come from the failed opening. This screen fails without a
// message box.
TEST_F(SaveModeTest, AMissingPictureEndsTheScreenAtOnce) {
    scope.files.Remove("GRP/load_yn.abm");
    EXPECT_EQ(Run(CSaveMode::kLoad), -1);
    EXPECT_TRUE(scope.boxes.Boxes().empty());
}

}  // namespace
