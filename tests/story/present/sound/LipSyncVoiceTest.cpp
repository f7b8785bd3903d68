// The voice opener loads the lip-sync data beside the voice while a part picture is shown.
#include "SoundCommandFixture.h"
#include "graphics/engine/GraphicsSeams.h"
#include "sound/LipSyncFixture.h"

using namespace sound_test;

namespace {

using LipSyncVoice = WithStory<LipSyncParts>;

TEST_F(LipSyncVoice, TheVoiceLoadsItsDataAndItsStopRestsTheMouths) {
    const auto cog = Cog(0, {{100, 300}});
    Add("cv\\mwd0012.wav", VoiceWav(3.0));
    Add("cv\\mwd0012.cog", {reinterpret_cast<const std::byte*>(cog.data()),
                            reinterpret_cast<const std::byte*>(cog.data()) + cog.size()});
    Add("cv\\abc001.wav", VoiceWav(3.0));
    scope.clock.Set(7000);
    SoundMsgSeam().PlayVoice("mwd0012");
    EXPECT_EQ(charaCheck.data, cog);
    EXPECT_EQ(charaCheck.startTime, 7000u);
    EXPECT_EQ(Mouth(1), 1u);
    scope.clock.Set(7200);
    EXPECT_TRUE(CharaCheckLipSyncSeam().VoiceSilent()) << "inside the window";
    Run("cvoff");
    EXPECT_EQ(Mouth(1), 0u);

    // A voice without data: nothing loaded, the flags as they are.
    SoundMsgSeam().PlayVoice("abc001");
    EXPECT_TRUE(charaCheck.data.empty());
    EXPECT_EQ(Mouth(1), 0u);

    // From the backlog the data loads but the mouths stay at rest.
    Run("cvoff");
    g_WaitState = PND_BACKLOG;
    SoundMsgSeam().PlayVoice("mwd0012");
    EXPECT_EQ(charaCheck.data, cog);
    EXPECT_EQ(Mouth(1), 0u);
    g_WaitState = PND_NONE;

    // Without a shown part picture nothing is loaded.
    Run("cvoff");
    for (int slot : {1, 2, 3}) g_apSprite[static_cast<size_t>(slot)]->name[0] = '\0';
    charaCheck.data.clear();
    SoundMsgSeam().PlayVoice("mwd0012");
    EXPECT_TRUE(charaCheck.data.empty());
}

}  // namespace
