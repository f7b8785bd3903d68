// A save slot keeps the script buttons and gauges and puts them back.
#include "story/present/button/ScriptButtonFixture.h"
#include "graphics/VirtualScreen.h"
#include "savedata/SlotFile.h"
#include "story/savegame/SaveSlot.h"

using namespace sprite_test;
using compose_test::Px;
using testing_support::Sj;

namespace {

TEST_F(ScriptButtonTest, SaveSlotKeepsButtonsAndGauges) {
    ButtonRow();
    Run("btnset", "(1, \"button\", 320, 280, \"" + Sj("つづき") + "\", 12, 8)");
    Run("btnreset", "(2)");
    Run("gg", "(2)");
    Run("gg", "(1, 2, 40, 50)");
    Run("gg", "(1, 1, 200, 10)");
    Run("gg", "(1, 4, 50)");
    Run("gg", "(1, 6, 0x123456)");
    Run("gg", "(1, 3, -30)");
    Run("gg", "(1, 7, 25)");
    Run("ggon", "(1, 0)");

    SlotData decoded;
    std::string why;
    ASSERT_TRUE(DecodeSlot(EncodeSlot(CaptureSlot()), &decoded, &why)) << why;
    ASSERT_EQ(decoded.buttons.size(), 3u);
    ASSERT_EQ(decoded.gauges.size(), 2u);

    // A story elsewhere with tables of the same size, then the slot's records put back.
    Run("btn", "(3)");
    Run("gg", "(2)");
    VS_Clear(g_pvsScene, 0x808080);
    RestoreButtonsAndGauges(decoded);
    EXPECT_EQ(Button(0).image.Name(), "button");
    EXPECT_EQ(Button(0).image.x, 100);
    EXPECT_EQ(Button(1).image.x, 320);
    EXPECT_EQ(Button(1).image.y, 280);
    EXPECT_EQ(Button(1).image.cellRowsMinus1, 2);
    EXPECT_EQ(Button(1).image.currentCell, 0);
    EXPECT_EQ(Button(1).Caption(), Sj("つづき"));
    EXPECT_EQ(Button(1).m_nCaptionX, 12);
    EXPECT_EQ(Button(1).m_nCaptionY, 8);
    EXPECT_FALSE(Button(2).Named());
    const Gauge& g = *g_apGauge[1];
    EXPECT_EQ(std::tuple(g.red, g.green, g.blue), std::tuple(0x12, 0x34, 0x56));
    EXPECT_EQ(std::tuple(g.x, g.y, g.width, g.height), std::tuple(40, 50, 200, 10));
    EXPECT_EQ(std::tuple(g.level, g.shown, g.direction, g.maximum, g.value), std::tuple(-30, 1, 0, 50, 25));
    EXPECT_EQ(g_apGauge[0]->shown, 0);
    // The shown gauge is drawn again: half the bar.
    DrawShownGauges();
    EXPECT_EQ(FilledWidth(40, 55, 200, Px(g_pvsScene, 600, 600)), 100);
}

}  // namespace
