// Hover of the story screen: system buttons with hints and the lit auto-mode button, choices,
// script buttons with their recomposition, backlog buttons, and the full-screen menu bar.
#include "story/present/input/InputTestSupport.h"
#include "platform/Window.h"

using namespace input_test;

namespace {

class DisplayHoverTest : public StoryInputFixture {
protected:
    void SetUp() override {
        StoryInputFixture::SetUp();
        msgSeams.scene.drawSprite = [this](const GrpImage& g, int cell, int, int, int, VirtualScreen* dst, int alpha,
                                          const int*) {
            if (dst == g_pvsScreen && alpha == 255) cells.push_back({&g, cell});
        };
    }
    int CellOf(const GrpImage& g) const {
        int c = -1;
        for (auto& [img, cell] : cells)
            if (img == &g) c = cell;
        return c;
    }
    // A script button whose three opaque cells hold 40 x (cell + 1) in every colour byte.
    ScriptButton& AddPaintedButton(const char* name, int x, int y) {
        ScriptButton& b = AddScriptButton(name, x, y);
        if (!name) b.image.name[0] = '\0';
        const size_t cellBytes = b.image.pixels.size() / 3;
        for (size_t i = 0; i < b.image.pixels.size(); ++i)
            b.image.pixels[i] = i % 4 == 3 ? 255 : static_cast<uint8_t>(40 * (i / cellBytes + 1));
        return b;
    }
    // The cell drawn at (x, y) of the composed screen, -1 for none (the blend keeps 255/256).
    static int CellAt(int x, int y) { return (g_pvsScreen->pixels[(static_cast<size_t>(y) * 1280 + x) * 4] + 1) / 40 - 1; }
    std::vector<std::pair<const GrpImage*, int>> cells;
};

TEST_F(DisplayHoverTest, SystemButtonsShowCursorAndAutoModeLooks) {
    WindowButton& a = AddSystemButton("quicksave", 600, 10);
    a.m_pHint = std::make_unique<GrpImage>();
    MakePicture(*a.m_pHint, 100, 20, 1, "hint");
    a.m_pHint->x = 500;
    a.m_pHint->y = -30;
    WindowButton& autoBtn = AddSystemButton("automode", 660, 10);
    WindowButton& hidden = AddSystemButton("config", 720, 10);
    hidden.m_BtnImage.currentCell = 3;
    g_bAutoMode = 1;
    g_WaitState = PND_FPROMPT;
    CursorOn(a);
    MsgOnMouseMove();
    EXPECT_EQ(CellOf(a.m_BtnImage), 1);
    EXPECT_EQ(CellOf(*a.m_pHint), 0);  // the hint shows
    EXPECT_EQ(CellOf(autoBtn.m_BtnImage), 2);
    EXPECT_EQ(CellOf(hidden.m_BtnImage), -1);
    ASSERT_EQ(published.size(), 1u);  // all together

    cells.clear();
    a.m_nPress = 2;
    MsgOnMouseMove();
    EXPECT_EQ(CellOf(a.m_BtnImage), 2);

    cells.clear();
    input.cursor = {5, 5};
    MsgOnMouseMove();
    EXPECT_EQ(CellOf(a.m_BtnImage), 0);
    EXPECT_EQ(CellOf(*a.m_pHint), -1);  // its rectangle restored instead

    cells.clear();
    Window().m_nState = WND_HIDDEN;
    MsgOnMouseMove();
    EXPECT_TRUE(cells.empty());
}

TEST_F(DisplayHoverTest, ChoiceUnderCursorIsHighlighted) {
    seams.choiceRects = {10, 20, 200, 30, 10, 50, 200, 30};
    g_WaitState = PND_SLCT;
    input.cursor = {kWinX + 50, kWinY + 60};
    MsgOnMouseMove();
    MsgOnMouseMove();
    input.cursor = {kWinX + 50, kWinY + 90};  // below both
    MsgOnMouseMove();
    EXPECT_EQ(seams.Joined(), "Highlight(-1,1),Highlight(1,-1)");
    Window().m_nState = WND_HIDDEN;
    input.cursor = {kWinX + 50, kWinY + 30};
    MsgOnMouseMove();
    EXPECT_EQ(seams.Joined(), "Highlight(-1,1),Highlight(1,-1)");
}

TEST_F(DisplayHoverTest, ScriptButtonsRecomposeOnlyWhenAStateChanges) {
    GrpImage& b0 = AddPaintedButton("b0", 100, 100).image;
    GrpImage& b1 = AddPaintedButton("b1", 300, 100).image;
    GrpImage& unnamed = AddPaintedButton(nullptr, 500, 100).image;
    seams.sprites.push_back(std::make_unique<GrpImage>());  // background slot
    for (auto [name, layer] : {std::pair{"normal", 0}, {"system", 1}, {"hiddensys", 0x81}}) {
        seams.sprites.push_back(std::make_unique<GrpImage>());
        std::snprintf(seams.sprites.back()->name, 32, "%s", name);
        seams.sprites.back()->layer = static_cast<int8_t>(layer);
    }
    g_pvsNext->pixels[0] = 0x44;
    g_WaitState = PND_BUTTON;
    input.cursor = {110, 110};
    MsgOnMouseMove();
    EXPECT_EQ(b0.currentCell, 1);
    EXPECT_EQ(b1.currentCell, 0);
    EXPECT_EQ(unnamed.currentCell, 3);
    EXPECT_EQ(seams.Joined(), "Present");
    EXPECT_EQ(seams.draws, (std::vector<std::string>{"system>screen"}));
    EXPECT_EQ(g_pvsScreen->pixels[0], 0x44);  // from the next-scene layer
    EXPECT_EQ(CellAt(110, 110), 1);  // b0 in its hover cell
    EXPECT_EQ(CellAt(310, 110), 0);  // b1 normal
    EXPECT_EQ(CellAt(510, 110), -1);  // the free button is not drawn

    MsgOnMouseMove();
    EXPECT_EQ(seams.Joined(), "Present");

    // A pressed button under the cursor is left as it is, and so is every other.
    b1.currentCell = 2;
    b0.currentCell = 1;
    input.cursor = {310, 110};
    MsgOnMouseMove();
    EXPECT_EQ(b1.currentCell, 2);
    EXPECT_EQ(b0.currentCell, 1);
    EXPECT_EQ(seams.Joined(), "Present");

    // Off the buttons both go back to normal.
    b1.currentCell = 1;
    input.cursor = {900, 600};
    MsgOnMouseMove();
    EXPECT_EQ(b0.currentCell, 0);
    EXPECT_EQ(b1.currentCell, 0);
    EXPECT_EQ(CellAt(310, 110), 0);
    EXPECT_EQ(seams.Joined(), "Present,Present");
}

TEST_F(DisplayHoverTest, ScriptButtonNavigationWrapsAround) {
    AddPaintedButton("b0", 100, 100);
    GrpImage& gap = AddPaintedButton("b1", 300, 100).image;
    gap.currentCell = 3;
    AddPaintedButton("b2", 500, 100);
    g_WaitState = PND_BUTTON;
    input.cursor = {5, 5};
    MsgOnNavigate(NAV_DOWN);  // none under the cursor: the first
    input.cursor = {510, 110};
    MsgOnNavigate(NAV_DOWN);  // from the last round to the first
    MsgOnNavigate(NAV_UP);
    EXPECT_EQ(seams.Joined(), "Cursor(130,115),Cursor(130,115),Cursor(130,115)");
}

TEST_F(DisplayHoverTest, BacklogButtonsLightStrictlyInside) {
    WindowButton& b = g_apBacklogButton[0];
    MakePicture(b.m_BtnImage, 60, 90, 3, "bl");
    b.m_BtnImage.x = 50;
    b.m_BtnImage.y = 50;
    g_WaitState = PND_BACKLOG;
    input.cursor = {51, 51};
    MsgOnMouseMove();
    EXPECT_EQ(b.m_BtnImage.currentCell, 1);
    EXPECT_EQ(CellOf(b.m_BtnImage), 1);
    input.cursor = {50, 51};  // on the edge
    MsgOnMouseMove();
    EXPECT_EQ(b.m_BtnImage.currentCell, 0);
    b.m_BtnImage.currentCell = 2;
    input.cursor = {51, 51};
    MsgOnMouseMove();
    EXPECT_EQ(b.m_BtnImage.currentCell, 2);
    EXPECT_EQ(seams.Joined(), "BacklogHover,BacklogHover,BacklogHover");
}

TEST_F(DisplayHoverTest, MenuBarFollowsCursorInFullScreen) {
    platform::CWindow window;
    int x = 0, y = 0;
    g_nScreenMode = 1;
    input.cursor = {300, 10};
    EXPECT_EQ(PollCursorAutoHideMenu(&window, x, y), 1);
    EXPECT_EQ(y, 10);
    EXPECT_TRUE(window.HasMenu());
    EXPECT_EQ(g_bMenuShown, 1);
    input.cursor = {300, 11};
    PollCursorAutoHideMenu(&window, x, y);
    EXPECT_FALSE(window.HasMenu());
    EXPECT_EQ(g_bMenuShown, 0);
    g_nScreenMode = 0;
    input.cursor = {300, 0};
    PollCursorAutoHideMenu(&window, x, y);
    EXPECT_FALSE(window.HasMenu());
    input.active = false;
    EXPECT_EQ(PollCursorAutoHideMenu(&window, x, y), 0);
}

}  // namespace
