// The demo's speaking character played like by hand: on the hill Akari is a part picture whose
// eyes blink by themselves and whose mouth moves with her voiced lines (from CV.AOS, each with
// its .cog) and rests in their pauses; the door knock quakes the room, the cat fades out while it
// moves, the two step closer in a group move and the last voiced line shakes the scene.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <optional>
#include <set>
#include <string>

#include "app/AppBase.h"
#include "app/IxaBase.h"
#include "graphics/engine/SpriteSlots.h"
#include "modes/stigma/StigmaMode.h"
#include "platform/posix/PosixFileSystem.h"
#include "sound/SoundChannel.h"
#include "sound/SoundManager.h"
#include "story/present/choice/Choices.h"
#include "story/present/sprite/EffectQueue.h"
#include "story/present/window/MessageWindow.h"
#include "story/script/WaitState.h"
#include "DemoGameTest.h"
#include "support/BuildOutput.h"
#include "support/DisplayScope.h"
#include "support/FakeFontEngine.h"
#include "support/ManualAudioDevice.h"
#include "support/PlayerInput.h"

namespace fs = std::filesystem;

namespace {

constexpr uint32_t kTurnMs = 16;
constexpr uint32_t kHoldMs = 60;
constexpr uint32_t kDeviceRate = 44100;

// Akari at CENTER (x 460, y 120): a point of the open mouth above the closed one's curve, and
// a point of the open eye above the shut one.
constexpr int kMouthX = 640, kMouthY = 312;
constexpr int kEyeX = 614, kEyeY = 270;
constexpr uint32_t kMouthColour = 0xA03C46;  // R 160, G 60, B 70
constexpr uint32_t kEyeColour = 0x322846;    // R 50, G 40, B 70

bool Near(uint32_t argb, uint32_t rgb) {
    for (int sh = 0; sh < 24; sh += 8) {
        const int d = static_cast<int>((argb >> sh) & 0xFF) - static_cast<int>((rgb >> sh) & 0xFF);
        if (d < -12 || d > 12) return false;
    }
    return true;
}

class VoicePlay : public testing_support::DemoGameTest {
protected:
    void SetUp() override {
        // The sound plays as the game's clock goes on, one turn's frames a turn.
        OpenDemoGame("voiceplay", [this](platform::Services& s) { s.audio = &audio; });
        if (HasFatalFailure()) return;
        audio.SetSettle([] { g_SoundManager.WaitRefillsIdle(); });
        // The heroine-parameter screen after the first choice: the player closes it with the
        // right button once it shows.
        input.watcher = [this] {
            if (!Ixa()) return;
            const CStigmaMode& m = Ixa()->m_StigmaMode;
            if (!m.m_bRunning) {
                stigmaCancelled = false;
            } else if (!stigmaCancelled && m.m_nFrameState == 1) {
                stigmaCancelled = true;
                input.HoldButton(1, kHoldMs);
            }
        };
        ASSERT_EQ(g_App.Init(), 1);
    }
    CIxaBase* Ixa() { return g_App.Ixa(); }
    void Turn() {
        scope.clock.Advance(kTurnMs);
        audio.Render(kDeviceRate * kTurnMs / 1000);
        Ixa()->PumpMessage();
        Ixa()->ProcessInput();
        Ixa()->FrameTick();
        if (g_aEffectSlot[0].id != 0) effects.insert(g_aEffectSlot[0].id);
    }
    bool UntilPlayer(int limit = 4000) {
        for (int i = 0; i < limit; ++i) {
            if (!input.Holding() && (g_WaitState == PND_PPROMPT || g_WaitState == PND_FPROMPT || g_WaitState == PND_SLCT))
                return true;
            Turn();
        }
        return false;
    }
    void Click() {
        input.HoldButton(0, kHoldMs);
        for (int i = 0; i < 50 && input.Holding(); ++i) Turn();
        Turn();
    }
    std::string Voice() { return g_SoundManager.Channel(SOUND_CH_VOICE).name; }
    uint32_t Pixel(int x, int y) { return scope.display.PresentedPixel(x, y); }
    // Clicks through the pages until the voice plays that name; false when it never does.
    bool UntilVoice(const std::string& name, int pages = 40) {
        for (int p = 0; p < pages; ++p) {
            if (!UntilPlayer()) return false;
            if (Voice() == name) return true;
            if (g_WaitState == PND_SLCT && g_nCurrentWindow >= 0) {
                // The first choice.
                int r[4];
                ChoiceScreenRect(*g_apMsgWindow[static_cast<size_t>(g_nCurrentWindow)], 0, r);
                input.SetCursorPos(g_App.VirtualToClient({r[0] + 8, (r[1] + r[3]) / 2}));
                for (int i = 0; i < 4; ++i) Turn();
            }
            Click();
            for (int i = 0; i < 20 && Voice() != name; ++i) Turn();
            if (Voice() == name) return true;
        }
        return false;
    }

    testing_support::ManualAudioDevice audio;
    std::set<int32_t> effects;
    bool stigmaCancelled = false;
};

TEST_F(VoicePlay, AkariBlinksAndSpeaksWithHerVoice) {
    ASSERT_TRUE(UntilPlayer());
    ASSERT_EQ(g_WaitState, PND_SLCT) << "the title's menu";
    input.SetCursorPos(g_App.VirtualToClient({520, 412}));
    Click();

    ASSERT_TRUE(UntilVoice("mwd0001.ogg"));
    EXPECT_TRUE(effects.count(48)) << "the knock quakes the room";
    ASSERT_EQ(g_apSprite[1]->Name(), "T1akari");
    EXPECT_EQ(g_apSprite[1]->partStates[2].animate, 1u) << "the mwd voice switched the mouth on";

    // While the line is heard the mouth opens and shuts, and rests in the pauses; the eyes blink
    // within 127 draws of the display (one every 33 ms).
    // The blink is looked for over 127 draws (two turns a draw), voice or not.
    int open = 0, shut = 0, eyesShut = 0;
    for (int i = 0; i < 2 * 127; ++i) {
        Turn();
        if (!Near(Pixel(kEyeX, kEyeY), kEyeColour)) ++eyesShut;
        if (Voice().empty()) continue;
        (Near(Pixel(kMouthX, kMouthY), kMouthColour) ? open : shut)++;
    }
    EXPECT_GT(open, 10) << "the mouth moves";
    EXPECT_GT(shut, 10) << "and rests";
    EXPECT_GT(eyesShut, 0) << "a blink";
    for (int i = 0; i < 400 && !Voice().empty(); ++i) Turn();
    for (int i = 0; i < 4; ++i) Turn();
    EXPECT_FALSE(Near(Pixel(kMouthX, kMouthY), kMouthColour)) << "the mouth rests when the voice is over";
    EXPECT_EQ(g_apSprite[1]->partStates[2].animate, 0u);

    ASSERT_TRUE(UntilVoice("mwd0002.ogg"));
    EXPECT_TRUE(effects.count(45)) << "the cat fades out while it moves";
    EXPECT_EQ(g_apSprite[3]->name[0], '\0');
    ASSERT_TRUE(UntilVoice("mwd0003.wav"));
    EXPECT_TRUE(effects.count(65)) << "the group move";
    EXPECT_EQ(g_apSprite[1]->x, 540 - g_apSprite[1]->width / 2);
    EXPECT_EQ(g_apSprite[2]->x, 840 - g_apSprite[2]->width / 2);
    ASSERT_TRUE(UntilPlayer());
    EXPECT_TRUE(effects.count(52)) << "the shake";
    EXPECT_EQ(g_apSprite[1]->partStates[2].animate, 1u) << "the WAVE voice moves the mouth too";
}

}  // namespace
