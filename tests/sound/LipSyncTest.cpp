// Lip-sync data: the silence windows of a ".cog" and the mouths the voice switches on and off
// (the voice opener that loads the data beside the voice: story/present/sound/LipSyncVoiceTest).
#include "LipSyncFixture.h"

using namespace sound_test;

namespace {

// Both bounds of a window count as speech: with 100 to 300, the times 100 and 300 are not silent
// but 200 is. Past the last window the voice is over and silence holds; with no windows the head's
// word takes the place of that end, so with 500 there, 400 is speech and 600 is silent.
TEST(LipSyncWindows, SilentStrictlyInsideAWindowAndAfterTheLast) {
    struct Case {
        const char* what;
        std::vector<uint8_t> data;
        uint32_t elapsed;
        bool silent;
    };
    const auto one = Cog(0, {{100, 300}});
    std::vector<std::pair<uint32_t, uint32_t>> seventeen;
    // Window k runs from k * 100 + 10 to k * 100 + 20. 1515 lies in the 16th (k = 15), 1615 in the
    // 17th, which is not looked at.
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
             // Leaves 5 of the second window's 8 bytes, so the list ends with 100 to 300 and 450
             // is past it.
             d.resize(d.size() - 3);
             return d;
         }(), 450, true},
        {"empty data", {}, 10, true},
        {"head cut short", std::vector<uint8_t>(12, 0), 10, true},
    };
    for (const Case& c : cases) EXPECT_EQ(LipSyncSilent(c.data, c.elapsed), c.silent) << c.what;
}

TEST_F(LipSyncParts, OnlyMwdVoicesSwitchOnTheMouthsOfT1Pictures) {
    scope.clock.Set(5000);
    // The start time is taken for any voice name; only the mouths depend on it.
    EXPECT_EQ(StartLipSync("abc001.cog"), 1);
    EXPECT_EQ(charaCheck.startTime, 5000u);
    EXPECT_EQ(Mouth(1), 0u);
    scope.clock.Set(6000);
    StartLipSync("MWD0012.cog");
    EXPECT_EQ(charaCheck.startTime, 6000u);
    EXPECT_EQ(Mouth(1), 1u);
    EXPECT_EQ(Mouth(2), 0u) << "a digit after T1";
    // The picture's name is "t1b", so the match ignores case.
    EXPECT_EQ(Mouth(3), 1u);
    EXPECT_EQ(g_apSprite[1]->partStates[1].animate, 1u) << "other parts keep their flags";
    ResetLipSyncParts();
    EXPECT_EQ(Mouth(1), 0u);
    EXPECT_EQ(Mouth(3), 0u);
    EXPECT_EQ(g_apSprite[1]->partStates[1].animate, 1u);
}

}  // namespace
