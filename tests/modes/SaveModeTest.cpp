// The save and load screens on fake services: the newest slot chosen by fixed file times, the
// rows' labels and comments, damaged slot files and thumbnails (what the row shows, what is kept
// on disk, what the player is told), the arrow keys' cursor moves, the results, the dialog with
// a composition under way, the comment field under the mouse, and golden frames.
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <map>
#include <optional>
#include <set>

#include "PngIo.h"
#include "graphics/CAntiFont.h"
#include "modes/ModeTestSupport.h"
#include "modes/save/SaveMode.h"
#include "platform/Msg.h"
#include "savedata/Settings.h"
#include "savedata/SlotFile.h"
#include "story/script/SystemCommands.h"
#include "support/FakeCentral.h"
#include "support/FakeFontEngine.h"
#include "support/FakeTextInput.h"

using namespace testing_support;
using platform::Point;

namespace {

constexpr uint32_t kBackColour = Bgr(60, 30, 20);
constexpr uint32_t kRowCell[3] = {Bgr(90, 40, 40), Bgr(160, 80, 60), Bgr(40, 160, 200)};
constexpr uint32_t kThumbColour = Bgr(30, 140, 60);
// Both points are on the 1280 x 720 screen, not in the dialog picture, and serve the save dialog
// and the load dialog alike.
constexpr Point kOnYes{576, 410}, kOnNo{748, 410};

// The sheet starts fully zero, so what no rectangle covers keeps alpha 0, while FillRect writes
// alpha 255. Three cells of 560 x 56 take rows 0 to 167 and three of 608 x 48 rows 168 to 311,
// which ends exactly at the height of 312. The small 72 x 32 patch starts at x 608, right of the
// wider cells, and ends at the width of 680.
std::vector<std::byte> PartsPicture() {
    std::vector<uint8_t> px(680 * 312 * 4, 0);
    for (int cell = 0; cell < 3; ++cell) {
        FillRect(px, 680, 0, cell * 56, 560, 56, kRowCell[cell]);
        FillRect(px, 680, 0, 168 + cell * 48, 608, 48, kRowCell[cell]);
    }
    FillRect(px, 680, 608, 168, 72, 32, Bgr(0, 200, 255));
    return tools::EncodeAbm32(680, 312, px);
}

// Here the ground is opaque, and DialogShown looks for its plain colour on the screen. The button
// cells end at the bottom edge, 408 + 3 * 48 = 552. The cells differ by 40 in one channel, 150,
// 190 and 230, so that another cell being drawn changes the pixels and with them a golden hash.
std::vector<std::byte> DialogPicture() {
    std::vector<uint8_t> px = Solid(1016, 552, Bgr(80, 20, 20));
    FillRect(px, 1016, 212, 210, 512, 40, Bgr(10, 10, 10));
    for (int cell = 0; cell < 3; ++cell) {
        FillRect(px, 1016, 0, 408 + cell * 48, 104, 48, Bgr(10, 150 + cell * 40, 10));
        FillRect(px, 1016, 104, 408 + cell * 48, 80, 48, Bgr(150 + cell * 40, 10, 10));
    }
    return tools::EncodeAbm32(1016, 552, px);
}

// A whole slot file as the writer stores it, with its memo and comment (Shift-JIS).
std::vector<std::byte> SavedSlot(std::string_view memo, std::string_view comment) {
    SlotData slot;
    slot.memo = memo;
    slot.comment = comment;
    // File and label are the same in every slot built here, so two slots with equal memo and
    // comment have equal bytes. The tests rely on this when they compare a stored file with a
    // fresh SavedSlot.
    slot.file = "STORY";
    slot.label = "START";
    return EncodeSlot(slot);
}

// Calls from this unnamed namespace find this function before the one of the same name in
// testing_support. The size is fixed, so the buffer must hold at least 1280 x 720 pixels; for
// exactly that size both give the same value. The fourth byte of a pixel is skipped, so alpha does
// not count.
uint64_t PictureHash(const CBuffer& screen) {
    uint64_t h = 0xcbf29ce484222325ull;
    for (int y = 0; y < 720; ++y)
        for (int x = 0; x < 1280 * 4; ++x)
            if (x % 4 != 3) h = (h ^ screen.Row(y)[x]) * 0x100000001b3ull;
    return h;
}

// Tests queue their input with times in milliseconds first and then call Run, which plays the
// script while the screen runs. Checks on the open screen therefore sit in input.At callbacks, and
// checks after Run see what the mode kept. The same mode object serves all the runs of one test,
// so looped cases also cover a screen that is opened again.
class SaveModeTest : public ::testing::Test, protected ModeFixture {
protected:
    void SetUp() override {
        // The row labels print file times as dates, and the tests pin them to the minute. With
        // another time zone 1767312000 would not read as 2026/01/02 00:00. tzset makes the C
        // library take up the changed variable.
        setenv("TZ", "UTC", 1);
        tzset();
        Fill(Bgr(200, 200, 200));
        // Each kind has its own three pictures: the background, the parts sheet and the dialog.
        // Save and load get the same contents here, so a difference between their golden frames
        // does not come from the pictures.
        for (int kind = 0; kind < 2; ++kind) {
            scope.files.AddFile(std::string("GRP/") + CSaveMode::kPictures[kind][0],
                                tools::EncodeBmp24(1280, 720, Solid(1280, 720, kBackColour)));
            scope.files.AddFile(std::string("GRP/") + CSaveMode::kPictures[kind][1], PartsPicture());
            scope.files.AddFile(std::string("GRP/") + CSaveMode::kPictures[kind][2], DialogPicture());
        }
        scope.files.AddDirectory("save");
        // The current services are copied and two members replaced, which keeps the scripted input
        // that ModeFixture installed in its constructor. A fresh Services object would drop it.
        platform::Services s = platform::GetServices();
        s.textInput = &text;
        s.fonts = &fonts;
        platform::SetServices(s);
        CAntiFont::StaticInit();
        CAntiFont::Create();
        platform::LOGFONT lf;
        lf.lfHeight = 24;
        CAntiFont::SetFont(lf);
        // The comment boxes are made once per test, before any Run, and are then used by all of
        // its runs.
        mode.CreateEditWindows(&window);
    }
    void TearDown() override { CAntiFont::StaticExit(); }
    // Slot s saved at the given time (seconds since 1970, UTC).
    void AddSlot(int slot, int64_t when, std::string_view comment = "", std::string_view memo = "") {
        // The two helpers take their texts in opposite order: AddSlot has the comment first,
        // SavedSlot the memo. AddSlot(1, 100, "a", "b") stores comment "a" and memo "b". Both are
        // plain strings, so the compiler does not notice a swap.
        scope.files.AddFile(SlotFilePath(slot), SavedSlot(memo, comment));
        // The time is set after the file is added, because it belongs to the file already there.
        scope.files.SetLastWriteTime(SlotFilePath(slot), when);
    }
    void AddThumbnail(int slot) {
        // A thumbnail file is bare pixels without a header, 560 * 315 * 4 = 705600 bytes. The
        // lambda is called on the spot so that px is still alive while its bytes are copied.
        scope.files.AddFile(SlotThumbnailPath(slot), [] {
            std::vector<uint8_t> px = Solid(560, 315, kThumbColour);
            return std::vector<std::byte>(reinterpret_cast<std::byte*>(px.data()), reinterpret_cast<std::byte*>(px.data()) + px.size());
        }());
    }
    int Run(int kind) {
        mode.SetContext(Context());
        // Starts the script, so times given to At, MoveAt and the Hold calls count from here.
        // Everything must be queued before this call, apart from what callbacks add or change
        // while the screen runs.
        input.Start();
        // The results seen in these tests are 0 for leaving without an action, -1 when a picture
        // is missing and 1 after slot 0 was saved.
        const int r = mode.Exec(SurfaceDescOf(screen), SurfaceDescOf(modeBuffer), nullptr, &window, &keys, &window.Hooks(), kind);
        mode.Detach();
        return r;
    }
    // The picture as a PNG in IXA_SAVEMODE_SHOTS, for looking at it.
    void Shot(const char* name) {
        const char* dir = std::getenv("IXA_SAVEMODE_SHOTS");
        if (!dir) return;
        // Copies the picture as one block, which relies on the rows lying one after another with
        // no padding, 1280 * 4 bytes each.
        std::vector<uint8_t> px(screen.Pixels(), screen.Pixels() + 1280 * 720 * 4);
        tools::RgbaImage image{1280, 720, tools::SwapRedBlue(px)};
        // FillPicture leaves alpha at 0, so without this the filled parts would be transparent in
        // the PNG.
        for (size_t i = 3; i < image.rgba.size(); i += 4) image.rgba[i] = 255;
        tools::WritePng(std::filesystem::path(dir) / (std::string(name) + ".png"), image, nullptr);
    }
    // Button 1 is the right button. Most scripts end with this call, as the screen's loop runs on
    // until something leaves it. The time must come after the last check, or that check would not
    // run.
    void Cancel(uint32_t at) { input.HoldButtonAt(at, 1, 40); }
    // Despite its parameter's name it takes any index into kButtons: page buttons, back and the
    // quick save row are passed too.
    static Point RowCentre(int row) { return ButtonCentre(CSaveMode::kButtons[static_cast<size_t>(row)]); }

    FakeTextInput text;
    FakeFontEngine fonts;
    CSaveMode mode;
};

// The first page is the newest slot's index divided by ten: slot 37 gives page 3, slot 99 page 9.
// Without a slot file the page is 0 and the newest is kNoButton.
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
        // Files stay from one case to the next, so all are removed first. The bound is inclusive
        // to take in the quick save slot as well; a leftover newer file would decide the next
        // case's page.
        for (int s = 0; s <= kQuickSaveSlot; ++s) scope.files.Remove(SlotFilePath(s));
        for (auto [slot, when] : c.times) AddSlot(slot, when);
        input.Reset();
        Cancel(100);
        EXPECT_EQ(Run(CSaveMode::kLoad), 0) << "left without an action";
        EXPECT_EQ(mode.Newest(), c.newest);
        EXPECT_EQ(mode.Page(), c.page);
    }
}

TEST_F(SaveModeTest, RowsShowDatesAndComments) {
    // The label counts from one and keeps two digits: slot 90 is No.91, and slot 99 would be 100
    // and shows as No.00. The added five hours and seven minutes make this slot the newest, which
    // brings up page 9.
    AddSlot(99, 1767312000 + 3600 * 5 + 60 * 7, Sj("最後の一枚"));  // 2026-01-02 05:07 UTC
    // The comment is 31 bytes long, thirty letters and the first byte of a two-byte Shift-JIS
    // character. The row has to drop that last byte, or it would show a broken character.
    AddSlot(90, 1767312000, std::string(30, 'c') + Sj("星").substr(0, 1));
    AddSlot(100, 1767312000, "quick");
    Cancel(100);
    Run(CSaveMode::kLoad);
    // RowAt counts rows on the page shown, so RowAt(9) is slot 99 only on page 9. The checks below
    // would mean nothing on another page, hence ASSERT.
    ASSERT_EQ(mode.Page(), 9);
    EXPECT_EQ(mode.RowAt(9).label, "No.00 2026/01/02 05:07");
    EXPECT_EQ(mode.RowAt(9).comment, Sj("最後の一枚"));
    EXPECT_EQ(mode.RowAt(0).label, "No.91 2026/01/02 00:00");
    EXPECT_EQ(mode.RowAt(0).comment, std::string(30, 'c')) << "half a character is left out";
    EXPECT_EQ(mode.RowAt(1).exists, 0) << "no file: an unused row";
    EXPECT_EQ(mode.RowAt(1).label, "No.92 ----/--/-- --:--");
    EXPECT_EQ(mode.RowAt(CSaveMode::kQuickRowIndex).label, "QSave: 2026/01/02 00:00");
}

TEST_F(SaveModeTest, ArrowKeysPutTheCursorOnTheNextEntry) {
    // In from and to, 0 to 9 are the rows, 10 to 19 the page buttons, 20 is back and 23 the quick
    // save row. Kind 0 is the save screen and 1 the load screen. Left from a row leads to the
    // quick save row on the load screen alone; on the save screen the cursor stays.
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
        // kNoButton is no index into kButtons, so that case puts the cursor on a bare spot near
        // the lower left corner instead. The move comes well before the key, so the entry is
        // already under the cursor when the key goes down.
        if (c.from != kNoButton) input.MoveAt(50, RowCentre(c.from));
        else input.MoveAt(50, {20, 700});
        input.HoldKeyAt(200, c.key, 40);
        Cancel(500);
        EXPECT_EQ(Run(c.kind), 0);
        if (c.to == kNoButton) EXPECT_TRUE(input.warps.empty());
        else {
            // Exactly one warp: a key held for 40 ms must step once and not repeat. The list holds
            // this case's warps, since the input was reset above.
            ASSERT_EQ(input.warps.size(), 1u);
            EXPECT_EQ(input.warps[0], RowCentre(c.to));
        }
    }
}

TEST_F(SaveModeTest, PagesChangeAndEmptyRowsCannotBeLoaded) {
    // Slot 4 makes page 0 the first page, so the change to page 6 can come only from the click.
    AddSlot(4, 100);
    input.MoveAt(50, RowCentre(CSaveMode::kPage0 + 6));
    input.HoldButtonAt(100, 0, 40);
    input.At(300, [&] { EXPECT_EQ(mode.Page(), 6); });
    input.MoveAt(320, RowCentre(CSaveMode::kPage0));
    input.HoldButtonAt(400, 0, 40);
    input.MoveAt(500, RowCentre(2));
    input.HoldButtonAt(600, 0, 40);  // an empty row of the load screen does nothing
    input.At(800, [&] { EXPECT_FALSE(mode.CommentShown()); });
    // No cancel is queued in this test. The click on back is what ends the run, and so is tested
    // with it.
    input.MoveAt(900, RowCentre(CSaveMode::kBack));
    input.HoldButtonAt(1000, 0, 40);
    EXPECT_EQ(Run(CSaveMode::kLoad), 0);
    EXPECT_EQ(mode.Page(), 0);
}

TEST_F(SaveModeTest, TheDialogKeepsItsKeysWhileTheInputMethodComposes) {
    AddSlot(1, 100, Sj("前の"), Sj("部室"));
    // This memo differs from the 部室 stored in slot 1, which the last check expects to find
    // unchanged.
    std::strcpy(g_szMemo, Sj("天文台").c_str());
    // Set inside the callback at 800 ms and checked after Run. If the screen closed earlier, the
    // callback would not run and its checks would be skipped without a failure.
    bool composedShot = false;
    input.MoveAt(50, RowCentre(1));
    input.HoldButtonAt(100, 0, 40);
    input.At(400, [&] {
        EXPECT_TRUE(mode.CommentShown());
        EXPECT_EQ(mode.ActiveEditWindow().GetLine(), Sj("前の")) << "the stored comment is the default";
        EXPECT_TRUE(text.started);
        // The typed text takes the place of the default comment: the line later reads ほ星空, without
        // 前の in front.
        text.Type(window, "ほ");
        text.Compose(window, "しぞら", 2);
        // With the pointer on yes, a decide that slipped past the composition would save and close
        // the dialog, which the checks at 800 ms would notice.
        input.cursor = kOnYes;
    });
    // Enter and space while composing press neither yes nor no.
    input.HoldKeyAt(600, platform::DIK_RETURN, 40);
    // Enter reaches the screen by two ways, as a held key that is polled and as a window message.
    // Both are sent, since either one could press a button or move the focus.
    input.At(600, [&] { window.PostMessage(platform::WM_KEYDOWN, platform::VK_RETURN, 0); });
    input.HoldKeyAt(700, platform::DIK_SPACE, 40);
    input.At(800, [&] {
        EXPECT_TRUE(mode.CommentShown()) << "the dialog is still open";
        EXPECT_TRUE(mode.ActiveEditWindow().HasFocus()) << "Enter went to the input method";
        Shot("save-composing");
        composedShot = true;
        EXPECT_EQ(PictureHash(screen), 0x3db18d91ddb56e26ull) << "the dialog with a composition under way";
        // An empty composition ends it without a result, so しぞら leaves no trace and only 星空 is
        // added.
        text.Compose(window, "", 0);
        text.Type(window, "星空");
        window.PostMessage(platform::WM_KEYDOWN, platform::VK_TAB, 0);
    });
    input.At(1000, [&] {
        // Posted messages wait until the screen's loop takes them from the queue. What they did is
        // therefore checked in a later callback, not right after posting.
        EXPECT_EQ(mode.ActiveEditWindow().GetLine(), Sj("ほ星空"));
        EXPECT_FALSE(mode.ActiveEditWindow().HasFocus()) << "Tab leaves the field";
        input.cursor = kOnNo;
    });
    input.HoldButtonAt(1100, 0, 40);
    Cancel(1400);
    EXPECT_EQ(Run(CSaveMode::kSave), 0) << "declined";
    EXPECT_TRUE(composedShot);
    // Text input was on while the field was in use and has to be off once the dialog is gone.
    EXPECT_FALSE(text.started);
    EXPECT_EQ(scope.files.Get(SlotFilePath(1)), SavedSlot(Sj("部室"), Sj("前の"))) << "nothing saved";
}

TEST_F(SaveModeTest, AModeSwitchMovesTheCommentToTheOtherBoxSelected) {
    // Slot 0 has no file here. The save screen opens its dialog on an empty row, where the load
    // screen does nothing.
    input.MoveAt(50, RowCentre(0));
    input.HoldButtonAt(100, 0, 40);
    input.At(400, [&] {
        // ASSERT inside a callback returns from that callback only. The rest of the script and the
        // checks after Run still go on.
        ASSERT_TRUE(mode.CommentShown());
        text.Type(window, "abc");
    });
    input.At(500, [&] {
        // The global mode is changed before the swap, and the argument goes with it: false for the
        // full-screen mode, true for the window.
        g_nScreenMode = platform::SCREEN_FULL_SCALED;
        mode.SwapEditWindow(false);
        platform::CChildEditWnd& box = mode.ActiveEditWindow();
        EXPECT_EQ(box.Id(), CSaveMode::kCommentBoxIdFull);
        EXPECT_EQ(box.GetLine(), "abc");
        // The moved text arrives wholly selected, 0 to 3 for "abc", so the next letter typed would
        // replace it.
        EXPECT_EQ(box.SelStart(), 0u);
        EXPECT_EQ(box.SelEnd(), 3u);
        EXPECT_TRUE(box.HasFocus());
        // Going back covers the other direction of the swap and also restores the global, which
        // would otherwise stay changed for later tests.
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

TEST_F(SaveModeTest, TheMouseOnTheCommentFieldPlacesTheCaretAndADragSelects) {
    using platform::MakeLParam;
    // The field covers x 384 to 895 and y 336 to 375. The points are 392 and 892, just inside its
    // ends, at half its height.
    const int left = 384 + 8, right = 384 + 512 - 4, y = 356;
    // This posts the message alone. The polled cursor and button are separate and are set through
    // input.cursor and HoldButtonAt, so the script has to keep the three in step.
    auto mouse = [&](uint32_t msg, int x, bool held) {
        window.PostMessage(msg, held ? platform::MK_LBUTTON : 0, MakeLParam(x, y));
    };
    // Counts the pixels of the field that have exactly the selection's colour. Pixels a glyph
    // covers do not count, which is why the later check asks for more than 50 and not for a fixed
    // number.
    auto selected = [&] {
        int n = 0;
        for (int yy = 336; yy < 376; ++yy)
            for (int x = 384; x < 896; ++x)
                if (Pixel(x, yy) == Bgr(0xA0, 0x58, 0x28)) ++n;
        return n;
    };
    // Thin glyphs, so that the selection behind them shows.
    fonts.shape = [](uint32_t code, int em) {
        // Codes above 0xFF advance a full em, the others half: at an em of 24 a kanji takes 24
        // pixels and a letter 12.
        const int advance = code > 0xFF ? em : em / 2;
        return FakeFontEngine::Box{0, em - em / 8, 2, em / 2, advance};
    };
    input.MoveAt(50, RowCentre(0));
    input.HoldButtonAt(100, 0, 40);
    input.At(300, [&] {
        ASSERT_TRUE(mode.CommentShown());
        text.Type(window, "abcdef");
        window.PostMessage(platform::WM_KEYDOWN, platform::VK_TAB, 0);  // the focus leaves the field
        input.cursor = {right, y};
    });
    // A press on the field gives it the focus back with the caret under the pointer.
    input.HoldButtonAt(400, 0, 40);
    input.At(400, [&] { mouse(platform::WM_LBUTTONDOWN, right, true); });
    input.At(460, [&] { mouse(platform::WM_LBUTTONUP, right, false); });
    input.At(600, [&] {
        platform::CChildEditWnd& box = mode.ActiveEditWindow();
        EXPECT_TRUE(box.HasFocus());
        // The press is right of the last letter, so the caret goes to the end of the six letters
        // in "abcdef".
        EXPECT_EQ(box.Caret(), 6u);
        EXPECT_EQ(box.SelStart(), box.SelEnd());
        EXPECT_EQ(selected(), 0);
        input.cursor = {left, y};
    });
    // Pressed at the start and dragged to the end while the button is held.
    input.HoldButtonAt(700, 0, 200);
    input.At(700, [&] { mouse(platform::WM_LBUTTONDOWN, left, true); });
    input.At(760, [&] {
        mouse(platform::WM_MOUSEMOVE, left + 40, true);
        mouse(platform::WM_MOUSEMOVE, right, true);
    });
    input.At(820, [&] {
        EXPECT_EQ(mode.ActiveEditWindow().SelStart(), 0u);
        EXPECT_EQ(mode.ActiveEditWindow().SelEnd(), 6u);
        EXPECT_GT(selected(), 50) << "the selection is drawn while the button is still held";
    });
    input.At(880, [&] { mouse(platform::WM_LBUTTONUP, right, false); });
    input.At(1000, [&] {
        // Were the drag still on, this move back to the start would empty the selection, and Z
        // would give "Zabcdef" instead of "Z".
        mouse(platform::WM_MOUSEMOVE, left, false);  // no drag after the release
        text.Type(window, "Z");
    });
    input.At(1100, [&] {
        EXPECT_EQ(mode.ActiveEditWindow().GetLine(), "Z") << "typing replaced the dragged text";
        window.PostMessage(platform::WM_KEYDOWN, platform::VK_TAB, 0);
    });
    input.MoveAt(1150, kOnNo);
    input.HoldButtonAt(1200, 0, 40);
    Cancel(1500);
    EXPECT_EQ(Run(CSaveMode::kSave), 0);
}

// The dialog's keys as the screen gives them: while the comment field has the focus, cancel
// and the arrows are the field's; outside it, an arrow with neither button under the cursor
// goes to no first, left goes from no to yes, and decide with no button under the cursor does
// nothing.
TEST_F(SaveModeTest, TheDialogsKeysInAndOutOfTheCommentField) {
    const Point nowhere{200, 600};
    // An empty warp means that the cursor must not be moved at all. For a key of 0 the right
    // button is pressed instead.
    struct Case {
        const char* name;
        bool leaveField;  // Tab first
        Point cursor;
        uint8_t key;      // 0: the right button
        std::optional<Point> warp;
        bool dialogStays;
    } cases[] = {
        {"the right button while the field has the focus", false, nowhere, 0, {}, true},
        {"left while the field has the focus", false, nowhere, platform::DIK_LEFT, {}, true},
        {"left with no button under the cursor", true, nowhere, platform::DIK_LEFT, kOnNo, true},
        {"up with no button under the cursor", true, nowhere, platform::DIK_UP, kOnNo, true},
        {"left from no", true, kOnNo, platform::DIK_LEFT, kOnYes, true},
        {"left from yes", true, kOnYes, platform::DIK_LEFT, {}, true},
        {"right from yes", true, kOnYes, platform::DIK_RIGHT, kOnNo, true},
        {"enter with no button under the cursor", true, nowhere, platform::DIK_RETURN, {}, true},
        {"the right button out of the field", true, nowhere, 0, {}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        input.Reset();
        input.MoveAt(50, RowCentre(0));
        input.HoldButtonAt(100, 0, 40);
        input.At(300, [&] {
            ASSERT_TRUE(mode.CommentShown());
            if (c.leaveField) window.PostMessage(platform::WM_KEYDOWN, platform::VK_TAB, 0);
            input.cursor = c.cursor;
        });
        if (c.key) input.HoldKeyAt(400, c.key, 40);
        else input.HoldButtonAt(400, 1, 40);
        input.At(700, [&] {
            if (c.warp) {
                ASSERT_EQ(input.warps.size(), 1u);
                EXPECT_EQ(input.warps[0], *c.warp);
            } else {
                EXPECT_TRUE(input.warps.empty());
            }
            EXPECT_EQ(mode.CommentShown(), c.dialogStays);
            // While the field has the focus it takes cancel for itself. Tab hands the keys back
            // before the dialog is left.
            if (mode.ActiveEditWindow().HasFocus()) window.PostMessage(platform::WM_KEYDOWN, platform::VK_TAB, 0);
        });
        // In the case where the right button has already closed the dialog there is no button at
        // this point, and the click would go to the screen behind it.
        if (c.dialogStays) {
            input.MoveAt(750, kOnNo);
            input.HoldButtonAt(800, 0, 40);
        }
        Cancel(1100);
        EXPECT_EQ(Run(CSaveMode::kSave), 0) << "nothing saved";
        EXPECT_FALSE(scope.files.Get(SlotFilePath(0)).has_value());
    }
}

TEST_F(SaveModeTest, GoldenFramesWithThreeFilledSlots) {
    // The three saves are an hour apart, 00:00, 01:00 and 02:00 on 2026-01-01. The quick save has
    // the same time as slot 5, yet slot 5 must stay the newest.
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
            // Written before the comparison, so that with IXA_SAVEMODE_SHOTS set the frame can be
            // looked at whether or not the hash matches.
            Shot(f.name);
            EXPECT_EQ(PictureHash(screen), f.hash);
            // The probe is 10 pixels in from the thumbnail area's corner at (43, 157).
            EXPECT_EQ(Pixel(43 + 10, 157 + 10), kThumbColour) << "the hovered slot's thumbnail";
        });
        Cancel(400);
        EXPECT_EQ(Run(f.kind), 0);
        EXPECT_EQ(mode.Newest(), 5);
    }
}

TEST_F(SaveModeTest, AMissingPictureEndsTheScreenAtOnce) {
    scope.files.Remove("GRP/load_yn.abm");
    // No input is queued: the screen must return by itself and without a message box.
    EXPECT_EQ(Run(CSaveMode::kLoad), -1);
    EXPECT_TRUE(scope.boxes.Boxes().empty());
}

// The game folder with some files that exist but cannot be read (permissions, I/O errors).
class UnreadableFiles final : public platform::IFileSystem {
public:
    explicit UnreadableFiles(platform::IFileSystem& inner) : m_inner(inner) {}
    // Paths are compared as exact strings, so an entry must be spelled as the caller asks for it.
    // The tests insert what SlotFilePath returns.
    std::set<std::string> unreadable;

    std::filesystem::path GameFolder() const override { return m_inner.GameFolder(); }
    std::optional<std::filesystem::path> Resolve(std::string_view p) const override { return m_inner.Resolve(p); }
    // Only OpenRead and ReadAll fail for a listed path. IsFile, LastWriteTime and List still
    // answer, so the slot appears with its date although its contents cannot be had. Writing goes
    // through as well.
    std::unique_ptr<platform::IFile> OpenRead(std::string_view p) override {
        return unreadable.count(std::string(p)) ? nullptr : m_inner.OpenRead(p);
    }
    bool IsFile(std::string_view p) const override { return m_inner.IsFile(p); }
    bool IsDirectory(std::string_view p) const override { return m_inner.IsDirectory(p); }
    std::optional<std::vector<std::byte>> ReadAll(std::string_view p) override {
        if (unreadable.count(std::string(p))) return std::nullopt;
        return m_inner.ReadAll(p);
    }
    bool WriteAll(std::string_view p, std::span<const std::byte> d, bool exclusive) override {
        return m_inner.WriteAll(p, d, exclusive);
    }
    bool CreateDirectory(std::string_view p) override { return m_inner.CreateDirectory(p); }
    bool Remove(std::string_view p) override { return m_inner.Remove(p); }
    std::optional<int64_t> LastWriteTime(std::string_view p) const override { return m_inner.LastWriteTime(p); }
    std::vector<std::string> List(std::string_view p) const override { return m_inner.List(p); }

private:
    platform::IFileSystem& m_inner;
};

// The same bytes every run.
std::vector<std::byte> RandomBytes(size_t n, uint32_t seed) {
    std::vector<std::byte> out(n);
    for (std::byte& b : out) {
        // Unsigned arithmetic wraps at 32 bits, so the sequence is the same on every platform.
        // Seed 7 becomes 4029102, and its bits 16 to 23 give the first byte, 61.
        seed = seed * 214013u + 2531011u;
        b = static_cast<std::byte>((seed >> 16) & 0xFF);
    }
    return out;
}

class SaveModeDamageTest : public SaveModeTest {
protected:
    void SetUp() override {
        SaveModeTest::SetUp();
        // The base class has already put its pictures into scope.files, and the wrapper reads
        // through to them. The tests go on using scope.files directly, which is not subject to the
        // unreadable list.
        scope.UseFileSystem(&files);
    }
    // Pixels of the row's comment line in the damaged row's light red.
    int RedPixels(int row) {
        const ButtonDef& b = CSaveMode::kButtons[static_cast<size_t>(row)];
        int n = 0;
        for (int y = b.y + 28; y < b.y + 52; ++y)
            for (int x = b.x + 110; x < b.x + 500; ++x) {
                const uint32_t p = Pixel(x, y);
                const int blue = p & 0xFF, green = (p >> 8) & 0xFF, red = (p >> 16) & 0xFF;
                // The row cells of the test pictures do not count as red. The nearest has red 200
                // and green 160, and would need red above 220.
                if (red > green + 60 && red > blue + 60) ++n;
            }
        return n;
    }
    bool DialogShown() { return Pixel(200, 140) == Bgr(80, 20, 20); }
    // The slot writer reaches the central object.
    CentralScope central;
    std::vector<std::string> BoxTexts() {
        // Joined as caption, colon and text, the form in which loadMessage is written in the
        // table.
        std::vector<std::string> out;
        for (const auto& b : scope.boxes.Boxes()) out.push_back(b.caption + ": " + b.text);
        return out;
    }
    UnreadableFiles files{scope.files};
};

struct DamagedSlot {
    const char* name;
    std::function<std::vector<std::byte>(std::vector<std::byte>)> damage;  // from the whole slot file
    bool unreadable;
    bool listsDamaged;
    const char* loadMessage;  // what the slot reader tells (caption: text, UTF-8)
};

// The message depends on how far the reader gets. A file whose first bytes are wrong or absent
// (flipped, zeroed, random, empty) is reported as holding no save; one that starts well but breaks
// later, or cannot be read, as a failed load. The memo case fills bytes 16 to 79, all 64 of them,
// so that no zero ends the text; the comment begins at byte 80.
const DamagedSlot kDamagedSlots[] = {
    {"cut in half", [](auto b) { b.resize(b.size() / 2); return b; }, false, true, "エラー: ロードに失敗しました。"},
    {"cut inside the header", [](auto b) { b.resize(100); return b; }, false, true, "エラー: ロードに失敗しました。"},
    {"zeroed", [](auto b) { std::fill(b.begin(), b.end(), std::byte{}); return b; }, false, true,
     "警告: データがセーブされていません。"},
    {"the valid word flipped", [](auto b) { b[0] ^= std::byte{0x80}; return b; }, false, true,
     "警告: データがセーブされていません。"},
    {"a section tag flipped", [](auto b) {
         const uint32_t stk = SlotTag("STK");
         // Looks at every fourth byte from 248 on and changes the first matching tag, then stops.
         // The bound i + 4 <= size keeps the comparison inside the file.
         for (size_t i = 248; i + 4 <= b.size(); i += 4)
             if (std::memcmp(b.data() + i, &stk, 4) == 0) {
                 b[i] ^= std::byte{0x01};
                 break;
             }
         return b;
     }, false, true, "エラー: ロードに失敗しました。"},
    {"random bytes", [](auto b) { return RandomBytes(b.size(), 7); }, false, true, "警告: データがセーブされていません。"},
    {"a memo without its end", [](auto b) { std::fill(b.begin() + 16, b.begin() + 80, std::byte{'m'}); return b; }, false, true,
     "エラー: ロードに失敗しました。"},
    {"empty", [](auto) { return std::vector<std::byte>{}; }, false, true, "警告: データがセーブされていません。"},
    {"there but unreadable", [](auto b) { return b; }, true, true, "エラー: ロードに失敗しました。"},
    // The format carries no checksum: a changed comment byte still reads as a save.
    {"a comment byte flipped", [](auto b) { b[80] ^= std::byte{0x01}; return b; }, false, false, nullptr},
};

TEST_F(SaveModeDamageTest, ADamagedSlotListsAsDamagedIsKeptAndLoadingItIsRefused) {
    for (const DamagedSlot& c : kDamagedSlots) {
        SCOPED_TRACE(c.name);
        scope.boxes.Clear();
        files.unreadable.clear();
        for (int slot : {0, 5}) scope.files.Remove(SlotFilePath(slot));
        // Slot 0 was the newer save; slot 5 an older one that reads.
        const std::vector<std::byte> damaged = c.damage(SavedSlot(Sj("部室"), Sj("前の晩")));
        scope.files.AddFile(SlotFilePath(0), damaged);
        // A day newer than slot 5, so slot 0 would be the newest if damaged files counted. The
        // case with a changed comment byte shows this: there slot 0 is the newest.
        scope.files.SetLastWriteTime(SlotFilePath(0), 1767312000);
        AddSlot(5, 1767225600, Sj("五番"));
        if (c.unreadable) files.unreadable.insert(SlotFilePath(0));

        input.Reset();
        input.At(30, [&] {
            EXPECT_EQ(mode.RowAt(0).exists, 1);
            EXPECT_EQ(mode.RowAt(0).damaged, c.listsDamaged ? 1 : 0);
            EXPECT_EQ(mode.RowAt(0).label, "No.01 2026/01/02 00:00") << "the file's date, as for any file there";
            if (c.listsDamaged) {
                EXPECT_EQ(mode.RowAt(0).comment, "");
                EXPECT_GT(RedPixels(0), 100) << "the row says it is damaged";
                EXPECT_EQ(mode.Newest(), 5) << "the newest mark goes to the newest slot that reads";
            } else {
                EXPECT_EQ(RedPixels(0), 0);
                EXPECT_EQ(mode.Newest(), 0);
            }
        });
        if (c.loadMessage) {
            // The row opens the dialog; yes is refused with the reader's message and the dialog
            // stays open; no leaves it, and cancel the screen.
            input.MoveAt(50, RowCentre(0));
            input.HoldButtonAt(100, 0, 40);
            input.At(300, [&] { EXPECT_TRUE(DialogShown()) << "the load dialog"; });
            input.MoveAt(320, kOnYes);
            input.HoldButtonAt(400, 0, 40);
            input.At(600, [&] {
                // One message and no more, which is why the boxes are cleared at the start of each
                // case.
                EXPECT_EQ(BoxTexts(), std::vector<std::string>{c.loadMessage});
                EXPECT_TRUE(DialogShown()) << "a failed load leaves the dialog open";
            });
            input.MoveAt(620, kOnNo);
            input.HoldButtonAt(700, 0, 40);
            input.At(900, [&] { EXPECT_FALSE(DialogShown()) << "no leaves the dialog"; });
        }
        Cancel(1000);
        EXPECT_EQ(Run(CSaveMode::kLoad), 0) << "left without a load";
        // Read from scope.files and not through the wrapper, so the bytes can be compared for the
        // unreadable case too.
        EXPECT_EQ(scope.files.Get(SlotFilePath(0)), damaged) << "the file is kept as it was";
    }
}

TEST_F(SaveModeDamageTest, SavingOverADamagedSlotAsksFirstAndKeepsTheFileWhenDeclined) {
    for (const DamagedSlot& c : kDamagedSlots) {
        // A slot that still reads as a save is not what the question about damaged data is for, so
        // that case is left out.
        if (!c.listsDamaged) continue;
        SCOPED_TRACE(c.name);
        scope.boxes.Clear();
        files.unreadable.clear();
        const std::vector<std::byte> damaged = c.damage(SavedSlot("", Sj("前の晩")));
        scope.files.AddFile(SlotFilePath(0), damaged);
        if (c.unreadable) files.unreadable.insert(SlotFilePath(0));
        // Declined the first time, agreed the second.
        scope.boxes.QueueAnswer(platform::IDCANCEL);
        scope.boxes.QueueAnswer(platform::IDOK);
        input.Reset();
        input.MoveAt(50, RowCentre(0));
        input.HoldButtonAt(100, 0, 40);
        input.At(300, [&] {
            ASSERT_TRUE(mode.CommentShown());
            window.PostMessage(platform::WM_KEYDOWN, platform::VK_TAB, 0);  // out of the field
        });
        input.MoveAt(320, kOnYes);
        input.HoldButtonAt(400, 0, 40);
        input.At(600, [&] {
            ASSERT_EQ(scope.boxes.Count(), 1u);
            const auto box = scope.boxes.Boxes()[0];
            EXPECT_EQ(box.caption, "確認");
            EXPECT_EQ(box.text, "No.01 のセーブデータは壊れていて読み込めません。\n上書きすると、残っているデータは失われます。上書きしますか？");
            EXPECT_EQ(box.flags, platform::MB_OKCANCEL | platform::MB_ICONQUESTION);
            EXPECT_EQ(scope.files.Get(SlotFilePath(0)), damaged) << "declined: the file is kept";
            EXPECT_TRUE(mode.CommentShown()) << "and the dialog stays";
        });
        // Agreed to, the file is written over and reads again.
        scope.boxes.watcher = [&] {
            // Count 2 is the second question, the one answered with OK. Clearing the list sooner
            // would take away the damage being asked about; without clearing it, the newly written
            // file could not be read back for its row.
            if (scope.boxes.Count() == 2) files.unreadable.clear();
        };
        // The pointer is still on yes from the move at 320 ms, and the dialog stayed open, so a
        // second click is enough.
        input.HoldButtonAt(700, 0, 40);
        input.At(950, [&] {
            EXPECT_EQ(scope.boxes.Count(), 2u);
            EXPECT_FALSE(mode.CommentShown()) << "saved";
            // The row and the newest mark are up to date right after the save, while the screen is
            // still open.
            EXPECT_EQ(mode.RowAt(0).damaged, 0);
            EXPECT_EQ(mode.Newest(), 0);
        });
        Cancel(1000);
        EXPECT_EQ(Run(CSaveMode::kSave), 1) << "slot 0 saved";
        scope.boxes.watcher = nullptr;
        const auto written = scope.files.Get(SlotFilePath(0));
        ASSERT_TRUE(written.has_value());
        SlotData slot;
        EXPECT_TRUE(DecodeSlot(*written, &slot)) << "a whole slot now";
    }
}

TEST_F(SaveModeDamageTest, OnlyAWholeThumbnailIsShown) {
    const size_t bytes = 560 * 315 * 4;
    std::vector<uint8_t> green = Solid(560, 315, kThumbColour);
    const std::vector<std::byte> whole(reinterpret_cast<std::byte*>(green.data()), reinterpret_cast<std::byte*>(green.data()) + bytes);
    struct Case {
        const char* name;
        std::vector<std::byte> file;
        // A value of 0 is checked only as not being the background. That covers the random
        // picture, whose pixel is not pinned, and the zeroed one, whose black is 0 itself. The
        // flipped byte belongs to the picture's first pixel, so the probe at (53, 167) still sees
        // the plain colour.
        uint32_t shown;  // at (53, 167) of the thumbnail area
    } cases[] = {
        {"whole", whole, kThumbColour},
        {"cut short", std::vector<std::byte>(whole.begin(), whole.begin() + bytes / 2), kBackColour},
        {"one byte too long", [&] { auto b = whole; b.push_back(std::byte{1}); return b; }(), kBackColour},
        {"empty", {}, kBackColour},
        // The bytes of a thumbnail carry no check: any whole one is a picture.
        {"zeroed", std::vector<std::byte>(bytes), Bgr(0, 0, 0)},
        {"a byte flipped", [&] { auto b = whole; b[0] ^= std::byte{0xFF}; return b; }(), kThumbColour},
        {"random", RandomBytes(bytes, 3), 0},
    };
    AddSlot(0, 100, "saved");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Replaces the previous case's thumbnail; the slot file itself stays the same throughout.
        scope.files.AddFile(SlotThumbnailPath(0), c.file);
        input.Reset();
        input.MoveAt(50, RowCentre(0));
        input.At(300, [&] {
            if (c.shown) EXPECT_EQ(Pixel(43 + 10, 157 + 10), c.shown);
            else EXPECT_NE(Pixel(43 + 10, 157 + 10), kBackColour);
        });
        Cancel(400);
        EXPECT_EQ(Run(CSaveMode::kLoad), 0);
        EXPECT_EQ(scope.files.Get(SlotThumbnailPath(0)), c.file) << "kept as it was";
    }
}

}  // namespace
