// Skipping only read text: the typewriter stops skipping at the first unread line, through
// the skip-mode toggle for skip mode and directly for the held skip key.
#include <cstring>

#include "story/present/input/InputTestSupport.h"
#include "story/script/MessageBuffer.h"

using namespace input_test;

namespace {

class TypewriterEffect final : public IEffects {
public:
    int RunningEffect() override { return kEffectTypewriter; }
};

class SkipReadOnlyTest : public StoryInputFixture, public ::testing::WithParamInterface<int> {
protected:
    void SetUp() override {
        StoryInputFixture::SetUp();
        StorySeams s = GetStorySeams();
        s.effects = &effects;
        SetStorySeams(s);
        msgSeams.line.messageBuffer = [] { return g_pMessageBuffer; };
        msgSeams.line.currentLineUnread = [this] { return unread; };
        std::strcpy(g_pMessageBuffer, "abcd");
        g_ScriptRoot.m_pTextPos = g_ScriptRoot.m_pTextStart = g_pMessageBuffer;
        g_bSkipReadOnly = 1;
        g_WaitState = PND_TEXT;
    }
    TypewriterEffect effects;
    bool unread = true;
};

TEST_P(SkipReadOnlyTest, StopsAtUnreadLine) {
    g_nSkipState = GetParam();
    TextTypeStep();
    EXPECT_EQ(g_nSkipState, SKIP_NORMAL);
    EXPECT_EQ(g_ScriptRoot.m_pTextPos, g_pMessageBuffer + 2);  // one cell ("ab"), then normal pace
}

TEST_P(SkipReadOnlyTest, ReadLineIsSkippedWhole) {
    g_nSkipState = GetParam();
    unread = false;
    TextTypeStep();
    EXPECT_EQ(g_nSkipState, GetParam());
    EXPECT_EQ(g_ScriptRoot.m_pTextPos, g_pMessageBuffer + 4);
}

TEST_P(SkipReadOnlyTest, SettingOffSkipsUnreadToo) {
    g_nSkipState = GetParam();
    g_bSkipReadOnly = 0;
    TextTypeStep();
    EXPECT_EQ(g_nSkipState, GetParam());
}

INSTANTIATE_TEST_SUITE_P(SkipStates, SkipReadOnlyTest, ::testing::Values(SKIP_CTRL, SKIP_MODE));

}  // namespace
