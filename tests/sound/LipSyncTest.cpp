// Lip-sync data: the silence windows of a ".cog", the mouths the voice switches on and off, and
// the voice opener that loads the data beside the voice.
#include <cstring>

#include "ImageEncode.h"
#include "OpenerFixture.h"
#include "graphics/AbmFormat.h"
#include "graphics/engine/GraphicsSeams.h"
#include "graphics/engine/GrpImage.h"
#include "graphics/engine/SpriteSlots.h"
#include "sound/CharaCheck.h"
#include "story/present/sound/SoundCommands.h"
#include "story/present/window/MsgSeams.h"

using namespace sound_test;

namespace {

// A ".cog": the head (its last word headEnd), the windows, the end marker unless left off.
std::vector<uint8_t> Cog(uint32_t headEnd, const std::vector<std::pair<uint32_t, uint32_t>>& windows,
                         bool marker = true) {
    std::vector<uint8_t> d(kLipSyncHeadSize, 0);
    auto put = [&](uint32_t v) {
        for (int i = 0; i < 4; ++i) d.push_back(static_cast<uint8_t>(v >> (8 * i)));
    };
    std::memcpy(&d[16], &headEnd, 4);
    for (auto [s, e] : windows) {
        put(s);
        put(e);
    }
    if (marker) {
        put(0xFFFFFFFFu);
        put(0xFFFFFFFFu);
    }
    return d;
}

TEST(LipSyncWindows, SilentStrictlyInsideAWindowAndAfterTheLast) {
    struct Case {
        const char* what;
        std::vector<uint8_t> data;
        uint32_t elapsed;
        bool silent;
    };
    const auto one = Cog(0, {{100, 300}});
    std::vector<std::pair<uint32_t, uint32_t>> seventeen;
    for (uint32_t k = 0; k < 17; ++k) seventeen.push_back({k * 100 + 10, k * 100 + 20});
    const Case cases[] = {
        {"before the window", one, 50, false},
        {"at its start", one, 100, false},
        {"inside", one, 200, true},
        {"at its end", one, 300, false},
        {"past the last window", one, 350, true},
        {"marker first, before the head's word", Cog(500, {}), 400, false},
        {"marker first, past it", Cog(500, {}), 600, true},
        {"second window", Cog(0, {{100, 200}, {400, 500}}), 450, true},
        {"between windows", Cog(0, {{100, 200}, {400, 500}}), 300, false},
        {"only 16 windows are looked at", Cog(0, seventeen), 1615, false},
        {"the 16th is", Cog(0, seventeen), 1515, true},
        {"no marker: ended after the last whole window", Cog(0, {{100, 300}}, false), 350, true},
        {"a window cut short ends there", [] {
             auto d = Cog(0, {{100, 300}, {400, 500}}, false);
             d.resize(d.size() - 3);
             return d;
         }(), 450, true},
        {"empty data", {}, 10, true},
        {"head cut short", std::vector<uint8_t>(12, 0), 10, true},
    };
    for (const Case& c : cases) EXPECT_EQ(LipSyncSilent(c.data, c.elapsed), c.silent) << c.what;
}

// Sprite slots with part pictures: part 1 continuous, part 2 voice-synchronised.
class LipSyncParts : public OpenerTest {
protected:
    void SetUp() override {
        OpenerTest::SetUp();
        SetCharaCheck(&charaCheck);
        CreateSpriteSlots(4);
        Parts(1, "T1a01");
        Parts(2, "T10a");
        Parts(3, "t1b");
    }
    void TearDown() override {
        SetCharaCheck(nullptr);
        OpenerTest::TearDown();
    }
    void Parts(int slot, const char* name) {
        GrpImage& g = *g_apSprite[static_cast<size_t>(slot)];
        g.format = ABM_PARTS;
        std::strcpy(g.name, name);
        const auto table = tools::EncodeSequenceTable({{0, {0}}, {0, {0, 1}}, {ANIM_VOICE, {0, 1}}});
        g.sequenceTable.assign(reinterpret_cast<const uint8_t*>(table.data()),
                               reinterpret_cast<const uint8_t*>(table.data()) + table.size());
        g.sequenceCount = 3;
        g.partStates.assign(3, GrpPartState{});
        g.partStates[0].animate = g.partStates[1].animate = 1;
    }
    uint32_t Mouth(int slot) const { return g_apSprite[static_cast<size_t>(slot)]->partStates[2].animate; }
    CCharaCheck charaCheck;
};

TEST_F(LipSyncParts, OnlyMwdVoicesSwitchOnTheMouthsOfT1Pictures) {
    scope.clock.Set(5000);
    EXPECT_EQ(StartLipSync("abc001.cog"), 1);
    EXPECT_EQ(charaCheck.startTime, 5000u);
    EXPECT_EQ(Mouth(1), 0u);
    scope.clock.Set(6000);
    StartLipSync("MWD0012.cog");
    EXPECT_EQ(charaCheck.startTime, 6000u);
    EXPECT_EQ(Mouth(1), 1u);
    EXPECT_EQ(Mouth(2), 0u) << "a digit after T1";
    EXPECT_EQ(Mouth(3), 1u);
    EXPECT_EQ(g_apSprite[1]->partStates[1].animate, 1u) << "other parts keep their flags";
    ResetLipSyncParts();
    EXPECT_EQ(Mouth(1), 0u);
    EXPECT_EQ(Mouth(3), 0u);
    EXPECT_EQ(g_apSprite[1]->partStates[1].animate, 1u);
}

TEST_F(LipSyncParts, TheVoiceLoadsItsDataAndItsStopRestsTheMouths) {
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
