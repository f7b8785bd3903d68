// A loaded slot gives back the picture that was saved, on the demo game: every sprite is loaded
// again from its file under the slot's colour filter (whatever was filtered in memory since), and
// after the load's fade every layer (the scene, the next-scene layer, the sprites' pixels) is the
// one the same scene has when it is reached by playing: nothing of the composed scene is baked
// into the next-scene layer, so weather keeps moving and buttons and gauges are not frozen in.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "DemoGameTest.h"
#include "app/AppBase.h"
#include "app/IxaBase.h"
#include "archive/ArcGlobals.h"
#include "graphics/CBuffer.h"
#include "graphics/VirtualScreen.h"
#include "graphics/engine/EngineBlitViews.h"
#include "graphics/engine/GrpImage.h"
#include "graphics/engine/LoadGraphic.h"
#include "graphics/engine/ScriptButtons.h"
#include "graphics/engine/SpriteSlots.h"
#include "story/present/sprite/CmdCentral.h"
#include "story/present/sprite/SpriteOps.h"
#include "story/present/sprite/SpriteEffects.h"
#include "story/present/transition/TransitionFrames.h"
#include "story/present/transition/Transitions.h"
#include "story/savegame/SaveSlot.h"
#include "story/script/WaitState.h"

namespace fs = std::filesystem;

namespace {

constexpr int kSlot = 6;

// The layers a player's scene is made of.
struct Layers {
    std::vector<uint8_t> scene, next;
    std::vector<std::string> names;
    std::vector<std::vector<uint8_t>> sprites;  // each slot's pixels
};

std::vector<uint8_t> Pixels(const VirtualScreen* vs) {
    const size_t bytes = static_cast<size_t>(VirtualScreen::kWidth) * VirtualScreen::kHeight * 4;
    return std::vector<uint8_t>(vs->pixels, vs->pixels + bytes);
}

// The number of pixels whose B, G, R differ.
size_t Differing(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b) {
    size_t n = 0;
    for (size_t i = 0; i + 3 < a.size() && i + 3 < b.size(); i += 4)
        if (a[i] != b[i] || a[i + 1] != b[i + 1] || a[i + 2] != b[i + 2]) ++n;
    return n;
}

class SlotPictureTest : public testing_support::DemoGameTest {
protected:
    // The demo with its title script replaced by the scene under test (UTF-8 lines).
    void StartWithTitle(const std::string& utf8) {
        OpenDemoGame("slotpicture");
        if (HasFatalFailure()) return;
        fs::create_directories(game / "txt");
        std::ofstream out(game / "txt" / "TITLE.TXT", std::ios::binary);
        std::string text = testing_support::Sj(utf8);
        for (size_t at = 0; (at = text.find('\n', at)) != std::string::npos; at += 2) text.insert(at, "\r");
        out << text;
        out.close();
        ASSERT_EQ(g_App.Init(), 1);
    }
    bool UntilWait(uint32_t wait, int limit = 4000) {
        for (int i = 0; i < limit; ++i) {
            if (g_WaitState == wait) return true;
            Turn();
        }
        return false;
    }
    // The layers once the weather stands where `particles` puts it (the played scene's, or as it
    // stands) and one idle composition has drawn it.
    Layers Look(const std::vector<ParticleRecord>* particles) {
        CParticle& weather = Ixa()->m_Particle;
        if (particles) weather.m_Particles = *particles;
        Layers l;
        EXPECT_EQ(IdleComposition(), 1) << "the weather moves the idle composition";
        l.scene = Pixels(g_pvsScene);
        l.next = Pixels(g_pvsNext);
        for (const auto& s : g_apSprite) {
            l.names.emplace_back(s->Name());
            l.sprites.push_back(s->pixels);
        }
        return l;
    }
};

// The scene of the telescope: a background and a sprite under the sepia filter, a system sprite,
// rain, two buttons and a gauge, waiting for a button.
constexpr const char* kTelescope = R"(::START
>0
spr(8)
mono(1)
bgon("bg_room",0,0)
chon(1,"ch_akari1",CENTER,120,0,0)
ch(7,4,1)
chon(7,"gg_frame",640,60,0,0)
fall(2)
btn(3)
btnset(0,"btn_scope",190,610,"月",88,16)
btnset(1,"btn_scope",540,610,"土星",76,16)
ud(1,500)
gg(1)
gg(0,POS,560,82)
gg(0,SIZE,240,16)
gg(0,MAX,4)
gg(0,COLOR,0xFFB040)
gg(0,VALUE,2)
ggon(0,0)
btnenable(0)
::END
)";

TEST_F(SlotPictureTest, EveryLayerAfterALoadIsTheOneThePlayedSceneHas) {
    ASSERT_NO_FATAL_FAILURE(StartWithTitle(kTelescope));
    ASSERT_TRUE(UntilWait(PND_BUTTON));
    Turns(10);  // the weather falls a while
    const std::vector<ParticleRecord> weather = Ixa()->m_Particle.m_Particles;
    const Layers played = Look(&weather);
    ASSERT_EQ(played.names.at(1), "ch_akari1");
    ASSERT_EQ(SaveSlot(kSlot, nullptr, 0, 0), 1);

    // Loaded over the very scene, and over another one.
    for (const bool otherScene : {false, true}) {
        SCOPED_TRACE(otherScene ? "over another scene" : "over the same scene");
        if (otherScene) {
            for (auto& s : g_apSprite) s->name[0] = '\0';
            for (auto& b : g_apScriptButton) b->image.name[0] = '\0';
            Ixa()->m_Particle.m_nState = 0;
        }
        ASSERT_EQ(LoadSlot(kSlot, 0), 1);
        ASSERT_EQ(g_WaitState, PND_EFFECT);
        // Through the fade the screen moves towards the composed scene: the buttons, the gauge
        // and the system sprite come in with it, under the falling rain.
        Turns(16);
        ASSERT_EQ(g_WaitState, PND_EFFECT) << "still fading";
        const int32_t p = g_TransitionProgress.p;
        ASSERT_GT(p, 0);
        ASSERT_LT(p, 256);
        std::vector<uint8_t> mixed(Pixels(g_pvsScene).size());
        CBuffer out, from, to;
        engineblit::AimScreenView(out, mixed.data());
        engineblit::AimScreenView(from, g_pvsPrev->pixels);
        engineblit::AimScreenView(to, g_pvsScene->pixels);
        transition::MixFade(out, from, to, static_cast<float>(p) / 256.0f);
        EXPECT_EQ(Differing(Pixels(g_pvsScreen), mixed), 0u) << "the frame mixes the old picture with the scene";
        ASSERT_TRUE(UntilWait(PND_BUTTON, 200));
        EXPECT_EQ(Differing(Pixels(g_pvsScreen), Pixels(g_pvsScene)), 0u) << "the fade ends on the composed scene";

        const Layers loaded = Look(&weather);
        EXPECT_EQ(loaded.names, played.names);
        for (size_t k = 0; k < played.sprites.size(); ++k)
            EXPECT_TRUE(loaded.sprites[k] == played.sprites[k]) << "sprite " << k << " " << played.names[k];
        EXPECT_EQ(Differing(loaded.next, played.next), 0u) << "the next-scene layer holds the normal sprites alone";
        EXPECT_EQ(Differing(loaded.scene, played.scene), 0u) << "the scene: no frozen weather, buttons or gauge";
    }
}

// The sprite's pixels after a save and a load are its file's under the colour filter the slot
// holds, however the filter was set and cleared while it showed.
struct FilterCase {
    const char* name;
    const char* commands;  // between showing the sprite and the save
    bool filteredFirst;    // "mono(1)" before the sprite is shown
};

void PrintTo(const FilterCase& c, std::ostream* os) { *os << c.name; }

class SlotSpriteFilterTest : public SlotPictureTest, public ::testing::WithParamInterface<FilterCase> {};

TEST_P(SlotSpriteFilterTest, TheSpriteIsItsFileUnderTheSavedFilter) {
    const FilterCase& c = GetParam();
    const std::string title = std::string("::START\n>0\nspr(8)\nbgon(\"bg_room\",0,0)\n") +
                              (c.filteredFirst ? "mono(1)\n" : "") + "chon(1,\"ch_akari1\",CENTER,120,0,0)\n" +
                              c.commands + "ud(0)\n星を見に行こう。\n::END\n";
    ASSERT_NO_FATAL_FAILURE(StartWithTitle(title));
    ASSERT_TRUE(UntilPlayer());
    ASSERT_EQ(SaveSlot(kSlot, nullptr, 0, 0), 1);
    const int savedFilter = g_nColorFilterMode;
    ASSERT_EQ(LoadSlot(kSlot, 0), 1);
    ASSERT_TRUE(UntilPlayer());
    EXPECT_EQ(g_nColorFilterMode, savedFilter);
    GrpImage fromFile;
    ASSERT_EQ(LoadGraphic(fromFile, "ch_akari1", 0, g_pArcGrp, 1, 1), 1);
    EXPECT_TRUE(g_apSprite[1]->pixels == fromFile.pixels) << "the sprite is its file under filter " << savedFilter;
}

INSTANTIATE_TEST_SUITE_P(Slot, SlotSpriteFilterTest,
                         ::testing::Values(FilterCase{"SetAndClearedBeforeTheSave", "mono(-1)\n", true},
                                           FilterCase{"SetTwiceOnTheShownSprite", "mono(1)\nmono(1)\n", false},
                                           FilterCase{"SetOnceOnTheShownSprite", "mono(1)\n", false},
                                           FilterCase{"LoadedUnderTheFilter", "", true}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
