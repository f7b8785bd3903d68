// The display update: the prompt-icon animation on the fake clock, what is published, the
// page end while skipping and the effect queue's whole-picture change.
#include "story/present/input/InputTestSupport.h"
#include "story/present/input/UpdateDisplay.h"

using namespace input_test;

namespace {

// Records just the sprites drawn to g_pvsScreen at alpha 255, so Cells() reads as the sequence of
// icon cells the player would see. The replaced drawSprite writes no pixels, which lets the tests
// trace each pixel change on the screen to copying or clearing.
class DisplayUpdateTest : public StoryInputFixture {
protected:
    void SetUp() override {
        StoryInputFixture::SetUp();
        msgSeams.scene.drawSprite = [this](const GrpImage& g, int cell, int, int x, int y, VirtualScreen* dst, int alpha,
                                          const int*) {
            if (dst == g_pvsScreen && alpha == 255) drawn.push_back({&g, cell, x, y});
        };
        // Four stacked cells of 16 x 16 pixels; the published rectangle is one cell high, not 64.
        MakePicture(Window().m_PPIcon, 16, 64, 4, "pp");
        Window().m_PPIcon.x = 40;
        Window().m_PPIcon.y = 60;
        MakePicture(Window().m_FPIcon, 20, 40, 2, "fp");
        Window().m_FPIcon.x = 700;
        Window().m_FPIcon.y = 150;
        // The animation's time base is global, so it starts from zero in each test.
        g_dwPromptIconTime = 0;
    }
    std::vector<int> Cells() const {
        std::vector<int> c;
        for (auto& d : drawn) c.push_back(d.cell);
        return c;
    }
    struct Drawn {
        const GrpImage* image;
        int cell, x, y;
    };
    std::vector<Drawn> drawn;
};

// Ten updates span 297 ms. Cell 3 is seen at 0, 33 and 66 ms, the cell changes at 99, 165 and 231
// ms, and at 297 ms the cycle wraps from 0 back to 3.
TEST_F(DisplayUpdateTest, ParagraphIconShowsCellsFromLastToFirstAndStartsOver) {
    g_WaitState = PND_PPROMPT;
    for (int k = 0; k < 10; ++k) {
        UpdateDisplay();
        services.clock.Advance(33);
    }
    // Each update moves the time base on by 1 ms, so a cell stays a little over 66 ms.
    EXPECT_EQ(Cells(), (std::vector<int>{3, 3, 3, 2, 2, 1, 1, 0, 0, 3}));
    ASSERT_FALSE(drawn.empty());
    EXPECT_EQ(drawn[0].image, &Window().m_PPIcon);
    // Icon coordinates are relative to the window: 100 + 40 gives 140, and 500 + 60 gives 560.
    EXPECT_EQ(drawn[0].x, kWinX + 40);
    EXPECT_EQ(drawn[0].y, kWinY + 60);
    // Each update publishes the icon, even when its cell stays the same.
    ASSERT_EQ(published.size(), 10u);
    EXPECT_EQ(published[0].x, kWinX + 40);
    EXPECT_EQ(published[0].y, kWinY + 60);
    EXPECT_EQ(published[0].w, 16);
    EXPECT_EQ(published[0].h, 16);
}

TEST_F(DisplayUpdateTest, PageWaitAnimatesPageIcon) {
    g_WaitState = PND_FPROMPT;
    for (int k = 0; k < 6; ++k) {
        UpdateDisplay();
        services.clock.Advance(33);
    }
    EXPECT_EQ(Cells(), (std::vector<int>{1, 1, 1, 0, 0, 1}));
    EXPECT_EQ(drawn[0].image, &Window().m_FPIcon);
}

// Each of the three updates breaks one condition and puts the previous one right, so a single
// check at the end covers all of them.
TEST_F(DisplayUpdateTest, NothingAnimatesWithoutShownWindowOrIconOrClickWait) {
    g_WaitState = PND_PPROMPT;
    Window().m_nState = WND_HIDDEN;
    UpdateDisplay();
    Window().m_nState = WND_SHOWN;
    g_WaitState = PND_TEXT;
    UpdateDisplay();
    g_WaitState = PND_PPROMPT;
    Window().m_PPIcon.pixels.clear();
    UpdateDisplay();
    EXPECT_TRUE(drawn.empty());
    EXPECT_TRUE(published.empty());
}

TEST_F(DisplayUpdateTest, SkippingEndsPageWaitThroughEffectOne) {
    g_nSkipState = SKIP_MODE;
    g_WaitState = PND_PPROMPT;
    UpdateDisplay();
    // The log accumulates, so the paragraph wait has to be checked before the page wait adds its
    // entry.
    EXPECT_EQ(seams.Joined(), "");
    g_WaitState = PND_FPROMPT;
    UpdateDisplay();
    EXPECT_EQ(seams.Joined(), "EffectSet(1,0)");
    EXPECT_TRUE(drawn.empty());
}

TEST_F(DisplayUpdateTest, EffectChangePublishesWholePicture) {
    seams.effectChanged = true;
    UpdateDisplay();
    ASSERT_EQ(published.size(), 1u);
    EXPECT_EQ(published[0].w, 1280);
    EXPECT_EQ(published[0].h, 720);
}

TEST_F(DisplayUpdateTest, IconCellRestoredFromSceneBeforeDrawing) {
    g_WaitState = PND_PPROMPT;
    // Four bytes a pixel in rows of 1280: the icon's top left pixel (140, 560) starts at byte (560
    // * 1280 + 140) * 4 = 2867760.
    uint8_t* scene = g_pvsScene->pixels + ((kWinY + 60) * 1280 + kWinX + 40) * 4;
    uint8_t* screen = g_pvsScreen->pixels + ((kWinY + 60) * 1280 + kWinX + 40) * 4;
    scene[0] = 0x33;
    screen[0] = 0x99;
    UpdateDisplay();
    EXPECT_EQ(screen[0], 0x33);
}

TEST_F(DisplayUpdateTest, ClickErasesParagraphIconWidenedByOutline) {
    g_WaitState = PND_PPROMPT;
    g_crTextOutline = 0x02000000;  // outline width 2
    // Pixel (138, 558) lies outside the icon but inside its 2 pixel outline, so it is erased only
    // if the rectangle is widened.
    uint8_t* screen = g_pvsScreen->pixels + ((kWinY + 58) * 1280 + kWinX + 38) * 4;
    screen[0] = 0x99;
    MsgOnLButtonClick(1);
    EXPECT_EQ(screen[0], 0);
    ASSERT_FALSE(published.empty());
    EXPECT_EQ(published.back().x, kWinX + 38);
    EXPECT_EQ(published.back().y, kWinY + 58);
    // 16 pixels of the cell plus 2 on either side.
    EXPECT_EQ(published.back().w, 20);
    EXPECT_EQ(published.back().h, 20);
}

}  // namespace
