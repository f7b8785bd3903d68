/*
 * Runs the message window commands and the drawing behind them, then checks window fields, error
 * boxes, published rectangles and single pixels of the screen. A test loads the script arguments
 * with Args and then calls a Cmd_ function, which works on the global window table, so the order
 * of calls matters and later steps build on earlier ones. The mouse, the message pump, the layer
 * rebuild and the backlog opening are replaced through msgSeams by lambdas that feed or record
 * values. The last two tests pin the whole composed picture by its hash, so a change to the
 * drawing of even one pixel shows up there.
 */
#include "central/CentralFlags.h"
#include "story/present/window/MsgFixture.h"
#include "story/present/window/MsgCommands.h"
#include "story/present/window/MsgWindowDraw.h"
#include "story/present/text/TextLayout.h"

namespace msg_test {
namespace {

// A 24-bit BMP of w x h in one colour (B, G, R).
std::vector<std::byte> Bmp24(int w, int h, uint8_t b, uint8_t g, uint8_t r) {
    // BMP rows are padded to a multiple of four bytes: a width of 5 gives 15 bytes, rounded up to
    // 16. Without this the reader would take each following row from the wrong offset.
    const int stride = (w * 3 + 3) & ~3;
    // Everything not written below stays zero, including the compression field, which means plain
    // uncompressed pixels. A 0 x 0 picture is just the 54 header bytes.
    std::vector<uint8_t> f(54 + static_cast<size_t>(stride) * h, 0);
    auto u32 = [&](size_t at, uint32_t v) { std::memcpy(&f[at], &v, 4); };
    f[0] = 'B';
    f[1] = 'M';
    u32(2, static_cast<uint32_t>(f.size()));
    u32(10, 54);
    u32(14, 40);
    u32(18, static_cast<uint32_t>(w));
    // A positive height means the rows are stored bottom up. That makes no difference here, as
    // every row has the same colour.
    u32(22, static_cast<uint32_t>(h));
    f[26] = 1;
    f[28] = 24;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            uint8_t* p = &f[54 + static_cast<size_t>(y) * stride + x * 3];
            p[0] = b;
            p[1] = g;
            p[2] = r;
        }
    std::vector<std::byte> out(f.size());
    std::memcpy(out.data(), f.data(), f.size());
    return out;
}

class MessageWindowTest : public MsgFixture {
protected:
    void SetUp() override {
        MsgFixture::SetUp();
        services.files.AddFile("GRP/frame.bmp", Bmp24(900, 240, 40, 30, 20));
        services.files.AddFile("GRP/small.bmp", Bmp24(100, 50, 1, 2, 3));
        services.files.AddFile("GRP/btn.bmp", Bmp24(60, 90, 200, 0, 0));
        services.files.AddFile("GRP/hint.bmp", Bmp24(80, 20, 0, 200, 0));
        services.files.AddFile("GRP/icon.bmp", Bmp24(16, 64, 0, 0, 200));
        services.files.AddFile("GRP/empty0.bmp", Bmp24(0, 0, 0, 0, 0));
    }
};

TEST_F(MessageWindowTest, WndCreationFormsAndTheirErrors) {
    Args(3);
    Cmd_wnd();
    EXPECT_EQ(g_apMsgWindow.size(), 3u);
    EXPECT_EQ(g_nCurrentWindow, 0);
    EXPECT_EQ(g_apMsgWindow[2]->m_nState, WND_CLOSED);
    // These second numbers select no setting, so the call still counts as the creation form and
    // the first number is the window count.
    for (int second : {0, 3, 10}) {
        Args(2, second);
        Cmd_wnd();
        EXPECT_EQ(g_apMsgWindow.size(), 2u) << second;
    }
    // A count of zero is reported, yet a table with one window is still made.
    Args(0);
    Cmd_wnd();
    EXPECT_EQ(g_apMsgWindow.size(), 1u);
    ASSERT_EQ(services.boxes.Count(), 1u);
    EXPECT_EQ(services.boxes.Boxes()[0].caption, "デバッグ");
    EXPECT_EQ(services.boxes.Boxes()[0].text, "wnd 数指定に 0 以下は渡せません。");
    // A count past the limit makes the largest table, not one that eats memory.
    Args(2000000000);
    Cmd_wnd();
    EXPECT_EQ(g_apMsgWindow.size(), 256u);
    ASSERT_EQ(services.boxes.Count(), 2u);
    EXPECT_EQ(services.boxes.Boxes()[1].text, "wnd 数指定に 256 より大きい数は渡せません。");
    services.boxes.Clear();
    Args(1);
    Cmd_wnd();
    // An index outside the table is reported, not followed.
    Args(4, 1, 10, 10);
    Cmd_wnd();
    EXPECT_EQ(services.boxes.Count(), 1u);
    // The same form with a valid index takes effect, so the box above came from the index and not
    // from the other arguments.
    Args(0, 1, 10, 10);
    Cmd_wnd();
    EXPECT_EQ(g_apMsgWindow[0]->m_nWidth, 10);
}

TEST_F(MessageWindowTest, WndSettingsFramesIconsAndButtons) {
    Args(2);
    Cmd_wnd();
    Args(-1, 2, 40, 460);  // every window
    Cmd_wnd();
    EXPECT_EQ(g_apMsgWindow[1]->m_nY, 460);
    Args(0, 1, 800, 200);
    Cmd_wnd();
    Args(0, 4, 30, 20, 6, 2, 4, 28);
    Cmd_wnd();
    // Bound once and read through to the end of the test. No creation form may run after this
    // point, since that form sets up the table again.
    const MessageWindow& w = *g_apMsgWindow[0];
    EXPECT_EQ(w.m_nCursorX, 30);
    EXPECT_EQ(w.m_nOriginY, 20);
    EXPECT_EQ(w.m_nLineGap, 6);
    EXPECT_EQ(w.m_nColumnGap, 2);
    EXPECT_EQ(w.m_nLines, 4);
    EXPECT_EQ(w.m_nColumns, 28);
    // Form 5 below passes no opacity, so the window has to pick up this global value. It must be
    // set before the command runs.
    g_nWindowOpacity = 55;
    Args(0, 5, 1, 2, 3, 4, 0x102030);
    Cmd_wnd();
    // The colour is split with the highest byte first: 0x102030 gives 0x10 at index 0 and 0x30 at
    // index 2.
    EXPECT_EQ(w.m_crColor[0], 0x10);
    EXPECT_EQ(w.m_crColor[2], 0x30);
    EXPECT_EQ(w.m_nOpacity, 55);

    Args(0, 6, "small.bmp", 5, 6);  // smaller than the window: size stays
    Cmd_wnd();
    EXPECT_EQ(w.m_nWidth, 800);
    Args(0, 6, "frame.bmp", 5, 6);  // larger: the window grows
    Cmd_wnd();
    EXPECT_EQ(w.m_nWidth, 900);
    EXPECT_EQ(w.m_nHeight, 240);
    EXPECT_EQ(w.m_Frame.x, 5);
    EXPECT_TRUE(w.HasFrame());
    Args(0, 6, "", 0, 0);
    Cmd_wnd();
    EXPECT_FALSE(w.HasFrame());

    // An x of -1 makes the icon follow the text, while a real x, as in the next call, pins it. The
    // frame count comes from the shape of the picture: 64 / 16 = 4 cells.
    Args(0, 7, "icon.bmp", -1, 30);
    Cmd_wnd();
    EXPECT_EQ(w.m_bFPFollow, -1);
    EXPECT_EQ(w.m_FPIcon.frameCount, 4);
    EXPECT_EQ(w.m_FPIcon.cellRowsMinus1, 3) << "the icon is drawn one square cell at a time";
    Args(0, 7, "icon.bmp", 10, 30);
    Cmd_wnd();
    EXPECT_EQ(w.m_bFPFollow, 0);
    Args(0, 8, "empty0.bmp");  // a picture that failed to load: no frames, no division
    Cmd_wnd();
    EXPECT_EQ(w.m_PPIcon.frameCount, 0);
    EXPECT_EQ(w.m_PPIcon.cellRowsMinus1, 0);

    // Longer than a button keeps: of the 300 characters 203 remain.
    const std::string longAction(300, 'a');
    Args(0, 9, "btn.bmp", longAction, 10, 20, "hint.bmp", 30, 40);
    Cmd_wnd();
    Args(0, 9, "btn.bmp", "automode", 80, 20, "", 0, 0);
    Cmd_wnd();
    Args(-1, 9, "btn.bmp", "x", 0, 0, "", 0, 0);  // not for every window
    Cmd_wnd();
    ASSERT_NE(w.m_pButtons, nullptr);
    EXPECT_EQ(w.m_pButtons->Action().size(), 203u);
    EXPECT_EQ(w.m_pButtons->m_BtnImage.cellRowsMinus1, 2);
    ASSERT_NE(w.m_pButtons->m_pHint, nullptr);
    EXPECT_EQ(w.m_pButtons->m_pHint->layer, 1);
    EXPECT_EQ(w.m_pButtons->m_pHint->x, 30);
    // Buttons form a linked list in the order they were added, so the first one stays at the head
    // and later ones hang behind it.
    ASSERT_NE(w.m_pButtons->m_pNextButton, nullptr);
    EXPECT_EQ(w.m_pButtons->m_pNextButton->Action(), "automode");
    EXPECT_EQ(w.m_pButtons->m_pNextButton->m_pNextButton, nullptr);
    EXPECT_EQ(g_apMsgWindow[1]->m_pButtons, nullptr);
    Args(0, 9, "btn.bmp", 1, 560, 258, "", 0, 0);  // an action that is not a string reads as none
    Cmd_wnd();
    EXPECT_EQ(w.m_pButtons->m_pNextButton->m_pNextButton->Action(), "");
    Args(0, 9, "", "", 0, 0, "", 0, 0);
    Cmd_wnd();
    EXPECT_EQ(w.m_pButtons, nullptr);
}

TEST_F(MessageWindowTest, NamePlatePicturesOfNoPictureSizeAreRefusedWithTheReadError) {
    // A header whose height is INT_MIN, and a plate of 23000 x 23000: refused before anything
    // is sized from them.
    for (auto [width, height] : {std::pair<uint32_t, uint32_t>{304, 0x80000000u}, {23000, 23000}}) {
        // The file really holds 4 x 4 pixels in 102 bytes; only the size fields in its header are
        // overwritten.
        auto plate = Bmp24(4, 4, 1, 2, 3);
        std::memcpy(&plate[18], &width, 4);
        std::memcpy(&plate[22], &height, 4);
        services.files.AddFile("GRP/namewnd1.abm", plate);
        // Boxes pile up over both rounds, so each round counts from here.
        const size_t before = services.boxes.Count();
        LoadNamePlateImage();
        EXPECT_FALSE(g_NameWindow.image.Is32()) << width;
        ASSERT_EQ(services.boxes.Count(), before + 1) << width;
        EXPECT_EQ(services.boxes.Boxes().back().text, "名前ウインドウデータの読み込みに失敗しました。") << width;
    }
}

TEST_F(MessageWindowTest, BacklogWindowDefaultsAndWbl) {
    MsgCreateBacklogWindow();
    const MessageWindow& b = *g_apBacklogWindow;
    EXPECT_EQ(b.m_nWidth, 1280);
    EXPECT_EQ(b.m_nTintLevel, 32);
    EXPECT_EQ(b.m_nCursorX, 30);
    EXPECT_EQ(b.m_nLines, 20);
    // Asks for 99 lines, but only as many as fit are kept: 672 / 27 = 24.9, cut to 24. The 40
    // columns are taken as given.
    Args(4, 30, 24, 3, 0, 99, 40);
    Cmd_wbl();
    EXPECT_EQ(b.m_nLines, 24);  // (720 - 48) / 27
    EXPECT_EQ(b.m_nColumns, 40);
    // Unlike the call of form 5 for wnd above, this one passes the opacity itself as the last
    // argument.
    Args(5, 0, 0, 10, 10, 0x000080, 60);
    Cmd_wbl();
    EXPECT_EQ(b.m_nOpacity, 60);
    EXPECT_EQ(b.m_crColor[2], 0x80);
    Args(9, "btn.bmp", 3, 11, 12);
    Cmd_wbl();
    EXPECT_EQ(g_apBacklogButton[3].m_BtnImage.x, 11);
    EXPECT_EQ(g_apBacklogButton[3].m_BtnImage.width, 60);
    Args(9, "btn.bmp", 7, 11, 12);  // outside the five: ignored
    Cmd_wbl();
    bool opened = false;
    msgSeams.backlog.openBacklog = [&] { opened = true; };
    Args(0);
    Cmd_wbl();
    EXPECT_TRUE(opened);
}

TEST_F(MessageWindowTest, HoveredButtonsShowTheirCellsAndHints) {
    MessageWindow& w = MakeWindow(20, 4);
    Args(0, 9, "btn.bmp", "automode", 10, 20, "hint.bmp", 100, 0);
    Cmd_wnd();
    int cx = 0, cy = 0;
    // The lambda holds cx and cy by reference, so assigning to them later moves the cursor for the
    // next draw.
    msgSeams.input.mousePos = [&](int& x, int& y) {
        x = cx;
        y = cy;
        return true;
    };
    // Each call redraws the window before reading the pixel. The hint checks below rely on that:
    // they look at the picture left by the cellShown call just before them.
    auto cellShown = [&] {
        DrawMessageWindowFrame(kScreenScene, w, kScreenComposed);
        return Px(g_pvsScreen, w.m_nX + 10 + 5, w.m_nY + 20 + 5);
    };
    // The button picture's cells are all the same colour; mark them apart.
    GrpImage& img = w.m_pButtons->m_BtnImage;
    // Writes the first byte of each pixel, the blue channel, which is what the mask 0xFF reads
    // back: 10 for rows 0 to 29, 11 for 30 to 59 and 12 for 60 to 89.
    for (int cell = 0; cell < 3; ++cell)
        for (int y = cell * 30; y < cell * 30 + 30; ++y)
            for (int x = 0; x < 60; ++x) img.pixels[(static_cast<size_t>(y) * 60 + x) * 4] = static_cast<uint8_t>(10 + cell);
    EXPECT_EQ(cellShown() & 0xFF, 10u);
    cx = w.m_nX + 10 + 1;
    cy = w.m_nY + 20 + 1;
    EXPECT_EQ(cellShown() & 0xFF, 11u);
    EXPECT_EQ(Px(g_pvsScreen, w.m_nX + 100 + 2, w.m_nY + 2) & 0xFFFFFF, 0x00C800u);  // hint drawn
    // The cursor is still on the button, so this shows that the lit cell of auto mode wins over
    // the hover cell.
    g_bAutoMode = 1;
    EXPECT_EQ(cellShown() & 0xFF, 12u);
    cx = cy = 0;
    EXPECT_EQ(cellShown() & 0xFF, 12u);  // a lit auto button away from the cursor
    EXPECT_EQ(Px(g_pvsScreen, w.m_nX + 100 + 2, w.m_nY + 2) & 0xFFFFFF, 0u);  // hint erased
}

TEST_F(MessageWindowTest, NamePlateFollowsTheTextModeAndDefaultSize) {
    MessageWindow& w = MakeWindow(20, 4);
    // White on the screen and black in the scene make the drawn area visible: a pixel turns black
    // only where the scene was copied over it.
    Fill(g_pvsScreen, 0x00FFFFFF);
    Fill(g_pvsScene, 0x00000000);
    w.m_nWidth = 10;  // the plate lies outside the window's own rectangle
    w.m_nHeight = 10;
    g_nTextMode = 2;
    DrawMessageWindowFrame(kScreenScene, w, kScreenComposed);
    EXPECT_EQ(Px(g_pvsScreen, w.m_nX + 222, w.m_nY + 63), 0x00FFFFFFu);
    g_nTextMode = 0;
    DrawMessageWindowFrame(kScreenScene, w, kScreenComposed);
    EXPECT_EQ(Px(g_pvsScreen, w.m_nX + 222, w.m_nY + 63), 0u);
    // The plate is 304 x 96 at (222, 63), so its last pixel is at +303, +95 and the next column
    // must stay white.
    EXPECT_EQ(Px(g_pvsScreen, w.m_nX + 222 + 303, w.m_nY + 63 + 95), 0u);
    EXPECT_EQ(Px(g_pvsScreen, w.m_nX + 222 + 304, w.m_nY + 63 + 95), 0x00FFFFFFu);
}

TEST_F(MessageWindowTest, ClsRestoresAndPublishesTheWindowOrTheWholePictureAfterARebuild) {
    MessageWindow& w = MakeWindow(20, 4);
    w.m_nCursorX = 99;
    w.m_nCurLine = 3;
    int rebuilt = 0;
    // Counts the rebuilds, so that the second cls can be shown to rebuild exactly once.
    msgSeams.input.rebuildLayers = [&](int) { ++rebuilt; };
    Args(0);
    Cmd_cls();
    EXPECT_EQ(w.m_nCursorX, w.m_nOriginX);
    EXPECT_EQ(w.m_nCurLine, 0);
    ASSERT_EQ(published.size(), 1u);
    EXPECT_EQ(published[0].w, 1000);
    // With the windows hidden, cls has to bring the layers back first, and then the whole 1280
    // wide picture is published instead of the 1000 wide window.
    g_CentralFlags.m_bWindowsHidden = 1;
    published.clear();
    Cmd_cls();
    EXPECT_EQ(rebuilt, 1);
    EXPECT_EQ(g_CentralFlags.m_bWindowsHidden, 0);
    ASSERT_EQ(published.size(), 1u);
    EXPECT_EQ(published[0].w, 1280);
    PageAppend("x");
    Cmd_clrbacklog();
    EXPECT_TRUE(PageText().empty());
}

TEST_F(MessageWindowTest, WndonAndWndoffFadeOnTheClock) {
    MessageWindow& w = MakeWindow(20, 4);
    w.m_nState = WND_CLOSED;
    w.m_Frame = Solid(300, 100, 0xFF804020);
    g_nWindowOpacity = 100;
    int pumps = 0;
    // Returning true keeps the fade going. The command runs the fade to its end before it returns,
    // so the count shows that it went through several steps and did not jump.
    msgSeams.frame.pumpMessage = [&] {
        ++pumps;
        return true;
    };
    Args(200);
    Cmd_wndon();
    EXPECT_EQ(w.m_nState, WND_SHOWN);
    EXPECT_EQ(g_WaitState, PND_NONE);
    EXPECT_GT(pumps, 5);
    // The frame is opaque and the window opacity is 100, so a finished fade leaves exactly the
    // frame's own colour.
    EXPECT_EQ(Px(g_pvsScreen, w.m_nX + 5, w.m_nY + 5) & 0xFFFFFF, 0x804020u);
    EXPECT_EQ(published.back().w, 1280);
    ASSERT_FALSE(screen.saveLoad.empty());
    // The last recorded switch must be on, otherwise saving and loading would stay blocked after
    // the fade.
    EXPECT_TRUE(screen.saveLoad.back());
    Args(0);
    Cmd_wndoff();  // at once
    EXPECT_EQ(w.m_nState, WND_CLOSED);
    EXPECT_EQ(Px(g_pvsScreen, w.m_nX + 5, w.m_nY + 5) & 0xFFFFFF, 0u);
    // With no current window the command must report the problem rather than use -1 as an index.
    g_nCurrentWindow = -1;
    Cmd_wndon();
    EXPECT_EQ(services.boxes.Boxes().back().text, "カレントウィンドウが指定されていません。");
}

// Golden frames of the composed picture with the solid-box font.
TEST_F(MessageWindowTest, GoldenWindowWithFrameButtonsAndThePlateOnlyUnderAName) {
    Fill(g_pvsScene, 0x00304050);
    Fill(g_pvsPrev, 0x00304050);
    MessageWindow& w = MakeWindow(20, 4);
    w.m_Frame = Solid(1000, 200, 0xB0101080);
    Args(0, 9, "btn.bmp", "savemenu", 700, 150, "hint.bmp", 700, 120);
    Cmd_wnd();
    Args(0, 9, "btn.bmp", "automode", 780, 150, "", 0, 0);
    Cmd_wnd();
    // The plate is built in memory instead of being loaded, so the info header has to be filled in
    // to match; the negative height marks the rows as top down.
    g_NameWindow.image.Create(CBuffer::kKindHeap, 304, 96, nullptr);
    g_NameWindow.info.biWidth = 304;
    g_NameWindow.info.biHeight = -96;
    for (int y = 0; y < 96; ++y)
        for (int x = 0; x < 304; ++x) {
            uint8_t* p = g_NameWindow.image.Row(y) + x * 4;
            // The byte wraps at 256, so column 256 starts again from 0. The gradient makes a
            // shifted or mirrored plate visible, and the two alpha halves, split at column 152,
            // cover both opaque and blended pixels.
            p[0] = static_cast<uint8_t>(x);
            p[1] = static_cast<uint8_t>(y * 2);
            p[2] = 0x90;
            p[3] = static_cast<uint8_t>(x < 152 ? 255 : 128);
        }
    // The cursor rests on the first button, so the pinned picture includes its hover cell and its
    // hint, while the automode button stays unhovered.
    msgSeams.input.mousePos = [&](int& x, int& y) {
        x = w.m_nX + 700 + 3;
        y = w.m_nY + 150 + 3;
        return true;
    };
    // A page without a speaker: the frame shows where the plate would lie.
    DrawMessageWindowFrame(kScreenScene, w, kScreenComposed);
    Dump(g_pvsScreen, "golden_window");
    // The frame has one colour and lies over a scene of one colour, so this spot stands for every
    // uncovered part of the window.
    const uint32_t frameOnly = Px(g_pvsScreen, w.m_nX + 10, w.m_nY + 10);
    EXPECT_EQ(Px(g_pvsScreen, w.m_nX + 222 + 20, w.m_nY + 63 + 20), frameOnly) << "no empty plate";
    EXPECT_EQ(Hash(g_pvsScreen), 0xc85a3b9f6a6685e3ull) << std::hex << Hash(g_pvsScreen);
    // A speaker's name brings the plate under it.
    DrawSpeakerName(w, Sj("名前"), nullptr, 1, 1);
    Dump(g_pvsScreen, "golden_window_named");
    EXPECT_NE(Px(g_pvsScreen, w.m_nX + 222 + 20, w.m_nY + 63 + 4), frameOnly) << "the plate";
    EXPECT_EQ(Hash(g_pvsScreen), 0x7dae9f291c69467cull) << std::hex << Hash(g_pvsScreen);
}

TEST_F(MessageWindowTest, GoldenTypedPageWithOutlines) {
    Fill(g_pvsScene, 0x00406080);
    MessageWindow& w = MakeWindow(10, 3, 2, 4);
    w.m_Frame = Solid(1000, 200, 0x80000000);
    g_crTextFill = 0x00FFFFFF;
    g_crTextOutline = 0x02000080;  // width 2, dark red
    g_nTextSpeed = 3;
    // The frame goes down first because the text is drawn over it.
    DrawMessageWindowFrame(kScreenScene, w, kScreenComposed);
    Begin(Sj("[名前]「今日は、いい天気ですね。」―\\n第二行"));
    // One step types the whole page and stops at the page prompt, so the hash below covers the
    // finished text.
    TextTypeStep();
    EXPECT_EQ(g_WaitState, PND_PPROMPT);
    Dump(g_pvsScreen, "golden_page");
    EXPECT_EQ(Hash(g_pvsScreen), 0x68b1e101ac65e70eull) << std::hex << Hash(g_pvsScreen);
    // The same page redrawn from the page buffer gives the same picture.
    const uint64_t typed = Hash(g_pvsScreen);
    MsgRedrawWindowText(nullptr, 1);
    EXPECT_EQ(Hash(g_pvsScreen), typed);
}

}  // namespace
}  // namespace msg_test
