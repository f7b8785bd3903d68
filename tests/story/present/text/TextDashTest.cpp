// "――" in the story's own face (IPA Gothic standing in for "ＭＳ ゴシック"), typed as the
// typewriter types it: the dashes make one line, in the fill colour from the first cell's bar to
// the last one's.
#include "platform/freetype/FreeTypeFontEngine.h"
#include "story/present/window/MsgFixture.h"
#include "story/present/text/TextLayout.h"

namespace msg_test {
namespace {

class TextDashTest : public MsgFixture {
protected:
    void SetUp() override {
        MsgFixture::SetUp();
        platform::Services s = platform::GetServices();
        s.fonts = &realFonts;
        platform::SetServices(s);
        // The glyph renderer starts afresh on the real faces.
        CAntiFont::StaticExit();
        CAntiFont::StaticInit();
        VS_InitViews(g_pvsScreen, g_pvsScene);
        VS_CreateFont(g_pvsScreen, FontFace(), -24);
    }
    void TearDown() override { CAntiFont::StaticExit(); }
    platform::FreeTypeFontEngine realFonts;
};

TEST_F(TextDashTest, DashesJoinIntoOneLineWithOrWithoutAnOutlineAColumnGapOrAntiAliasing) {
    struct Case {
        int columnGap;
        COLORREF outline;
        int antiAlias;
    };
    for (const Case c : {Case{0, 0, 1}, Case{2, 0, 1}, Case{0, 0x02402010, 1}, Case{2, 0x02402010, 1}, Case{2, 0, 0},
                         Case{2, 0x02402010, 0}}) {
        SCOPED_TRACE(testing::Message() << "gap " << c.columnGap << ", outline " << std::hex << c.outline
                                        << ", anti-aliased " << c.antiAlias);
        Fill(g_pvsScreen, 0x00000000);
        MessageWindow& w = MakeWindow(20, 4, c.columnGap);
        g_bAntiAlias = c.antiAlias;
        g_crTextFill = 0x00FFFFFF;
        g_crTextOutline = c.outline;
        TextDrawString(w, Sj("あ――い"));
        Dump(g_pvsScreen, "dashes");
        // The row of the bar: the brightest one in the first dash's cell.
        const int x0 = w.m_nX + w.m_nOriginX + ColumnStep(w), top = w.m_nY + w.m_nOriginY;
        int row = top, best = -1;
        for (int y = top; y < top + 24; ++y) {
            const int v = static_cast<int>(Px(g_pvsScreen, x0 + 12, y) & 0xFF);
            if (v > best) best = v, row = y;
        }
        ASSERT_GT(best, 200) << "the bar in the fill colour";
        int weakest = 255;
        for (int x = x0 + 4; x < x0 + 2 * ColumnStep(w) - 4; ++x)
            weakest = std::min(weakest, static_cast<int>(Px(g_pvsScreen, x, row) & 0xFF));
        EXPECT_GT(weakest, 220) << "no gap nor seam between the two dashes";
    }
}

}  // namespace
}  // namespace msg_test
