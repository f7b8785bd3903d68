// The sprite and background commands: argument forms to slot fields, the slot checks, the
// named positions of "chon", hiding, fill, the colour filter, cgon's global, bmp output and the
// words of readal, fall, filter and raster.
#include <gtest/gtest.h>

#include "story/present/sprite/SpriteCommandFixture.h"
#include "graphics/engine/SpriteSlots.h"
#include "graphics/engine/weather/FilterOverlay.h"
#include "graphics/engine/weather/Particle.h"
#include "story/script/GlobalVars.h"
#include "story/script/ScriptNode.h"

using namespace sprite_test;
using compose_test::Image32;

namespace {

class SpriteCommandTest : public SpriteWorld {};

// One argument list of "ch" and the fields expected after it. The layer, blend and anchor columns
// count only for the form that sets that field; the other forms are checked against the preset
// values.
struct ChCase {
    const char* args;
    int x, y, layer, blend, anchor;
};

TEST_F(SpriteCommandTest, ChFormsSetTheSlotFields) {
    // Values out of range fall back to 0 instead of being kept or refused: layer 7, blend mode 6
    // and anchor 3 all end at 0, and no box is shown.
    const ChCase cases[] = {
        {"(1, 2, 100, -20)", 100, -20, 0, 0, 0},
        {"(1, 4, 1)", 0, 0, 1, 0, 0},
        {"(1, 4, 3)", 0, 0, 3, 0, 0},
        {"(1, 4, 7)", 0, 0, 0, 0, 0},
        {"(1, 5, 4)", 0, 0, 0, 4, 0},
        {"(1, 5, 5)", 0, 0, 0, 5, 0},
        {"(1, 5, 6)", 0, 0, 0, 0, 0},
        {"(1, 6, 1)", 0, 0, 0, 0, 1},
        {"(1, 6, 2)", 0, 0, 0, 0, 2},
        {"(1, 6, 3)", 0, 0, 0, 0, 0},
        {"(1, 3, 9, 9)", 0, 0, 0, 0, 0},  // sub-command 3 does nothing
        {"(1, 7, 9, 9)", 0, 0, 0, 0, 0},
    };
    for (const ChCase& c : cases) {
        SCOPED_TRACE(c.args);
        // Making the table again for each case puts x and y back to 0, so the 100 and -20 of the
        // first case cannot leak into the next. The reference to slot 1 is taken after it for the
        // same reason.
        Run("spr", "(3)");
        GrpImage& s = *g_apSprite[1];
        s.layer = 2;  // a value each form either replaces or leaves
        s.blendMode = 3;
        s.anchor = 2;
        Run("ch", c.args);
        // The presets 2, 3 and 2 differ from the 0 of a fresh slot, so a form that wrongly cleared
        // a neighbouring field would show. Forms 2, 3 and 7 match none of these prefixes and must
        // leave all three presets in place.
        const bool layerForm = std::string(c.args).starts_with("(1, 4");
        const bool blendForm = std::string(c.args).starts_with("(1, 5");
        const bool anchorForm = std::string(c.args).starts_with("(1, 6");
        EXPECT_EQ(s.x, c.x);
        EXPECT_EQ(s.y, c.y);
        EXPECT_EQ(s.layer, layerForm ? c.layer : 2);
        EXPECT_EQ(s.blendMode, blendForm ? c.blend : 3);
        EXPECT_EQ(s.anchor, anchorForm ? c.anchor : 2);
        EXPECT_TRUE(services.boxes.Boxes().empty());
    }
}

TEST_F(SpriteCommandTest, ChAllSpritesLeavesTheBackgroundAlone) {
    Run("spr", "(4)");
    // Slot -1 stands for slots 1 to 3 here. Slot 0 is the background, which "ch" must not reach
    // through the wildcard.
    Run("ch", "(-1, 5, 4)");
    EXPECT_EQ(g_apSprite[0]->blendMode, 0);
    for (size_t i = 1; i < 4; ++i) EXPECT_EQ(g_apSprite[i]->blendMode, 4) << i;
}

TEST_F(SpriteCommandTest, SizeFormsReplaceTheBlocksOrRefuseAnImpossibleSize) {
    Run("spr", "(2)");
    // An 8 by 4 sprite takes 128 bytes of pixels at four a pixel, 32 bytes of alpha at one a
    // pixel, and a palette of 1024 bytes whatever its size.
    Run("ch", "(1, 1, 8, 4)");
    EXPECT_EQ(g_apSprite[1]->pixels.size(), 8u * 4 * 4);
    EXPECT_EQ(g_apSprite[1]->palette.size(), 1024u);
    EXPECT_EQ(g_apSprite[1]->alpha.size(), 8u * 4);
    Run("bg", "(0, 1, 16, 2)");
    EXPECT_EQ(g_apSprite[0]->pixels.size(), 16u * 2 * 4);
    EXPECT_EQ(g_apSprite[0]->alpha.size(), 1u) << "the background form makes no alpha block";

    // Zero, negative width, negative height and an overflowing product are tried in turn: 100000
    // by 100000 at four bytes a pixel is 40,000,000,000 bytes, past what 32 bits hold. The size
    // has to be checked before the old blocks are given up, since they must survive the refusal.
    for (const char* bad : {"(1, 1, 0, 4)", "(1, 1, -8, 4)", "(1, 1, 8, -1)", "(1, 1, 100000, 100000)"}) {
        SCOPED_TRACE(bad);
        services.boxes.Clear();
        Run("ch", bad);
        EXPECT_EQ(g_apSprite[1]->pixels.size(), 8u * 4 * 4) << "the old blocks stay";
        ASSERT_EQ(Boxes("デバッグ").size(), 1u);
        EXPECT_EQ(Boxes("デバッグ")[0], "ch コマンドのサイズ指定が間違っています。");
    }
    Run("bg", "(0, 2, 5, 6)");
    EXPECT_EQ(g_apSprite[0]->x, 5);
    EXPECT_EQ(g_apSprite[0]->y, 6);
}

TEST_F(SpriteCommandTest, EveryCommandChecksItsSlot) {
    struct Refusal {
        const char* word;
        const char* args;
        const char* text;
    };
    // Before "spr" nothing has slots.
    const Refusal before[] = {
        {"ch", "(1, 2, 0, 0)", "ch コマンドの前に spr コマンドでスプライトを作成してください。"},
        {"bg", "(0, 2, 0, 0)", "bg コマンドの前に spr コマンドでスプライトを作成してください。"},
        {"chon", "(1, \"a\", 0, 0, 0, 0)", "chon コマンドの前に spr コマンドでスプライトを作成してください。"},
        {"choff", "(1)", "choff コマンドの前に spr コマンドでスプライトを作成してください。"},
        {"bgon", "(\"a\", 0, 0)", "bgon コマンドの前に spr コマンドでスプライトを作成してください。"},
        {"bgoff", "()", "bgoff コマンドの前に spr コマンドでスプライトを作成してください。"},
        {"anmnum", "(1, 1)", "anmnum コマンドの前に spr コマンドでスプライトを作成してください。"},
    };
    // The boxes are cleared before each command, so the count of one proves that this command
    // alone reported, and reported once.
    for (const Refusal& r : before) {
        SCOPED_TRACE(r.word);
        services.boxes.Clear();
        Run(r.word, r.args);
        ASSERT_EQ(Boxes("デバッグ").size(), 1u);
        EXPECT_EQ(Boxes("デバッグ")[0], r.text);
    }
    // Three slots are numbered 0 to 2, so 3 is the first one past the end. The wildcard -1 is
    // refused by "chon" and "anmnum", though "ch" and "choff" accept it. The last four rows pass a
    // number where a name is expected, which gives a differently worded text.
    Run("spr", "(3)");
    const Refusal outside[] = {
        {"ch", "(3, 2, 0, 0)", "ch コマンドのスプライト指定が間違っています。"},
        {"ch", "(-2, 2, 0, 0)", "ch コマンドのスプライト指定が間違っています。"},
        {"chon", "(3, \"a\", 0, 0, 0, 0)", "chon コマンドのスプライト指定が間違っています。"},
        {"chon", "(-1, \"a\", 0, 0, 0, 0)", "chon コマンドのスプライト指定が間違っています。"},
        {"choff", "(7)", "choff コマンドのスプライト指定が間違っています。"},
        {"anmnum", "(-1, 0)", "anmnum コマンドのスプライト指定が間違っています。"},
        {"chon", "(1, 5, 0, 0, 0, 0)", "chonコマンドに不正な引数が渡されました。"},
        {"bgon", "(5, 0, 0)", "bgonコマンドに不正な引数が渡されました。"},
        {"cgon", "(5, 0, 0)", "cgonコマンドに不正な引数が渡されました。"},
        {"bmp", "(5)", "bmpコマンドに不正な引数が渡されました。"},
    };
    for (const Refusal& r : outside) {
        SCOPED_TRACE(std::string(r.word) + r.args);
        services.boxes.Clear();
        Run(r.word, r.args);
        ASSERT_EQ(Boxes("デバッグ").size(), 1u);
        EXPECT_EQ(Boxes("デバッグ")[0], r.text);
    }
    // A table of the background alone has no sprite for "ch".
    Run("spr", "(1)");
    services.boxes.Clear();
    // With one slot the wildcard covers nothing, and "ch" reports that as a wrong slot instead of
    // silently doing no work.
    Run("ch", "(-1, 2, 0, 0)");
    EXPECT_EQ(Boxes("デバッグ"), std::vector<std::string>{"ch コマンドのスプライト指定が間違っています。"});
}

TEST_F(SpriteCommandTest, ChonPlacesByNameAndAnchor) {
    Picture("w200", 200, 10, Bgra(1, 2, 3, 255));
    struct Case {
        int anchor;
        const char* x;
        int expected;
    };
    // The anchor takes off nothing for 0, half the width for 1 and the whole width for 2. With a
    // width of 200, LEFT at 320 becomes 220 or 120, RIGHT at 959 becomes 759, and a plain -5
    // becomes -205. Numbers are anchored just as the named positions are.
    const Case cases[] = {
        {0, "LEFT", 320},   {1, "LEFT", 220},   {2, "LEFT", 120},  {0, "CENTER", 640}, {1, "CENTER", 540},
        {2, "CENTER", 440}, {0, "RIGHT", 959},  {2, "RIGHT", 759}, {0, "100", 100},    {1, "100", 0},
        {2, "-5", -205},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.x) + " anchor " + std::to_string(c.anchor));
        Run("spr", "(2)");
        // The anchor goes in after "spr", which makes the slots afresh, and before "chon", which
        // reads it.
        g_apSprite[1]->anchor = static_cast<int8_t>(c.anchor);
        // The constants travel as ordinary decimal numbers in the argument list, so a named
        // position and a plain x take the same path through the parser.
        const int32_t named = std::string(c.x) == "LEFT"     ? kSpriteLeft
                              : std::string(c.x) == "CENTER" ? kSpriteCenter
                              : std::string(c.x) == "RIGHT"  ? kSpriteRight
                                                             : std::stoi(c.x);
        Run("chon", "(1, \"w200\", " + std::to_string(named) + ", 30, 1, 2)");
        const GrpImage& s = *g_apSprite[1];
        EXPECT_EQ(s.Name(), "w200");
        EXPECT_EQ(s.x, c.expected);
        EXPECT_EQ(s.y, 30);
        EXPECT_EQ(s.currentCell, 1);
        EXPECT_EQ(s.cellRowsMinus1, 2);
    }
    EXPECT_TRUE(services.boxes.Boxes().empty());
}

TEST_F(SpriteCommandTest, ChonNonKeepsXAndWarnsOnAHiddenSlot) {
    Picture("w200", 200, 10, Bgra(1, 2, 3, 255));
    Run("spr", "(2)");
    // The slot has a position but no name, and an empty name is what counts as hidden. Were the
    // anchor applied here, 77 less 100 would give -23.
    g_apSprite[1]->x = 77;
    g_apSprite[1]->anchor = 1;
    Run("chon", "(1, \"w200\", " + std::to_string(kSpriteKeepX) + ", 5, 0, 0)");
    EXPECT_EQ(g_apSprite[1]->x, 77) << "NON applies no anchor";
    // The warning does not stop the command: the picture is loaded all the same, which is why the
    // second call finds a shown slot and stays quiet.
    ASSERT_EQ(Boxes("IXA").size(), 1u);
    EXPECT_EQ(Boxes("IXA")[0], "表示されていないスプライトに【NON】コマンドを指定しています。");
    services.boxes.Clear();
    Run("chon", "(1, \"w200\", " + std::to_string(kSpriteKeepX) + ", 6, 0, 0)");
    EXPECT_TRUE(services.boxes.Boxes().empty()) << "a shown slot takes NON silently";
    EXPECT_EQ(g_apSprite[1]->y, 6);
}

TEST_F(SpriteCommandTest, ChonOnASystemHiddenLayerHidesInstead) {
    Picture("a", 4, 4, Bgra(1, 2, 3, 255));
    Run("spr", "(2)");
    std::strcpy(g_apSprite[1]->name, "old");
    // On layer 3 "chon" clears the name of the old picture and never stores its own x of 10, so
    // the x stays at 0.
    g_apSprite[1]->layer = 3;
    Run("chon", "(1, \"a\", 10, 10, 0, 0)");
    EXPECT_EQ(g_apSprite[1]->Name(), "");
    EXPECT_EQ(g_apSprite[1]->x, 0);
}

TEST_F(SpriteCommandTest, ChoffAllHidesOnlyNormalSprites) {
    Run("spr", "(4)");
    for (auto& s : g_apSprite) std::strcpy(s->name, "x");
    // A layer other than 0 marks slot 2 as a system sprite. The wildcard passes over it, but
    // naming the slot outright, as the last "choff" does, hides it.
    g_apSprite[2]->layer = 1;
    Run("choff", "(-1)");
    EXPECT_EQ(g_apSprite[0]->Name(), "x") << "the background stays";
    EXPECT_EQ(g_apSprite[1]->Name(), "");
    EXPECT_EQ(g_apSprite[2]->Name(), "x") << "a system sprite stays";
    EXPECT_EQ(g_apSprite[3]->Name(), "");
    Run("choff", "(2)");
    EXPECT_EQ(g_apSprite[2]->Name(), "");
}

TEST_F(SpriteCommandTest, BackgroundOnOffAndFill) {
    Picture("room", 8, 8, Bgra(9, 9, 9, 255));
    Run("spr", "(2)");
    // Each argument is cut to its low byte: 0x112233 gives 0x33, 0x44 stays, 0x1FF gives 0xFF. Red
    // lands in the lowest byte, so the stored value reads 0xFF4433.
    Run("fill", "(0x112233, 0x44, 0x1FF)");
    EXPECT_EQ(g_crBackFill, 0xFF4433u) << "the three low bytes, red first";
    Run("bgon", "(\"room\", 3, 4)");
    EXPECT_EQ(g_apSprite[0]->Name(), "room");
    EXPECT_EQ(g_apSprite[0]->x, 3);
    EXPECT_EQ(g_apSprite[0]->y, 4);
    // Fill and background exclude each other: "bgon" resets the fill to 0, and "fill" hides the
    // background by clearing its name.
    EXPECT_EQ(g_crBackFill, 0u);
    Run("fill", "(1, 2, 3)");
    EXPECT_EQ(g_apSprite[0]->Name(), "");
    Run("bgon", "(\"room\", 0, 0)");
    Run("cgoff");
    EXPECT_EQ(g_apSprite[0]->Name(), "") << "cgoff shares bgoff";
}

TEST_F(SpriteCommandTest, MonoFiltersShownNormalSpritesAndMinusOneStopsIt) {
    Run("spr", "(3)");
    *g_apSprite[1] = Image32(2, 2, Bgra(10, 20, 30, 255));
    *g_apSprite[2] = Image32(2, 2, Bgra(10, 20, 30, 255));
    g_apSprite[2]->layer = 1;
    // The argument is one less than the stored mode, so 4 gives 5 and -1 gives 0, which is no
    // filter. The negative turns blue 10 into 245 and red 30 into 225.
    Run("mono", "(4)");  // filter 5: the negative
    EXPECT_EQ(g_nColorFilterMode, 5);
    EXPECT_EQ(g_apSprite[1]->pixels[0], 245);
    EXPECT_EQ(g_apSprite[1]->pixels[2], 225);
    EXPECT_EQ(g_apSprite[1]->pixels[3], 255) << "alpha untouched";
    EXPECT_EQ(g_apSprite[2]->pixels[0], 10) << "system sprites are not filtered";
    Run("mono", "(-1)");
    EXPECT_EQ(g_nColorFilterMode, 0);
    // The filter rewrites the pixels in place, so switching it off cannot bring the old colours
    // back; it only spares later loads.
    EXPECT_EQ(g_apSprite[1]->pixels[0], 245) << "filtered sprites stay as they are";

    // Later loads take the filter through the loader.
    Picture("p", 2, 2, Bgra(0, 0, 255, 255));
    Run("mono", "(0)");  // filter 1: monochrome
    // The mode has to be set before the load. Pure red turns into 76 in all three channels, about
    // 0.299 of 255, the usual weight of red in a grey value.
    Run("chon", "(1, \"p\", 0, 0, 0, 0)");
    EXPECT_EQ(g_apSprite[1]->pixels[0], 76);
    EXPECT_EQ(g_apSprite[1]->pixels[1], 76);
    EXPECT_EQ(g_apSprite[1]->pixels[2], 76);
}

TEST_F(SpriteCommandTest, CgonMarksThePictureSeenInGlobalDat) {
    Picture("ev01", 8, 8, Bgra(9, 9, 9, 255));
    Run("spr", "(1)");
    // This name already holds a string, so the mark has to change the type of an existing entry.
    // The count of two below shows that it is replaced and not added a second time.
    g_pGlobals.AddString("ev02", "text");
    Run("cgon", "(\"ev01\", 0, 0)");
    Run("cgon", "(\"ev02\", 0, 0)");  // missing picture: still marked
    ScriptNode* seen = g_pGlobals.Find("ev01");
    ASSERT_NE(seen, nullptr);
    EXPECT_EQ(seen->m_cType, ST_INT);
    EXPECT_EQ(seen->GetInt(), 1);
    ScriptNode* replaced = g_pGlobals.Find("ev02");
    ASSERT_NE(replaced, nullptr);
    EXPECT_EQ(replaced->m_cType, ST_INT);
    EXPECT_EQ(replaced->GetInt(), 1);
    EXPECT_EQ(g_pGlobals.Size(), 2u);
    EXPECT_EQ(g_apSprite[0]->Name(), "ev01") << "the failed load left the record";
    ASSERT_TRUE(services.files.IsFile("save/global.dat"));
    // The file reads back with the marks.
    g_pGlobals.FreeAll();
    // The list was emptied just before, so a mark found now can only come from the saved file.
    LoadGlobalVars();
    ASSERT_NE(g_pGlobals.Find("ev01"), nullptr);
    EXPECT_EQ(g_pGlobals.Find("ev01")->GetInt(), 1);
}

TEST_F(SpriteCommandTest, BmpWritesABareNameOnly) {
    services.files.AddFile("GRP/shot.bmp", SolidBmp(2, 2, Bgra(1, 2, 3, 255)));
    Run("bmp", "(\"shot\")");
    // The picture is read from the GRP folder and written under save/bmp with the same name.
    // Comparing whole files checks header, row order and padding as well as the pixels.
    auto written = services.files.ReadAll("save/bmp/shot.bmp");
    ASSERT_TRUE(written.has_value());
    EXPECT_EQ(*written, SolidBmp(2, 2, Bgra(1, 2, 3, 255)));
    // Both kinds of slash and the bare parent name are refused, which keeps the output inside its
    // own folder.
    for (const char* bad : {"(\"..\\\\system.dat\")", "(\"a/b\")", "(\"..\")"}) {
        SCOPED_TRACE(bad);
        services.boxes.Clear();
        Run("bmp", bad);
        EXPECT_EQ(Boxes("デバッグ"), std::vector<std::string>{"bmpコマンドに不正な引数が渡されました。"});
    }
}

TEST_F(SpriteCommandTest, ReadalFallFilterAndRasterWords) {
    Run("readal", "(0)");
    EXPECT_EQ(CentralReadTextColour(), 0);
    // The flag is stored as 0 or 1, so 5 becomes 1.
    Run("readal", "(5)");
    EXPECT_EQ(CentralReadTextColour(), 1);

    CParticle particle;
    particle.Init(nullptr);
    CFilterOverlay overlay;
    // The current set is copied and extended, because setting a fresh one would drop the sprite
    // layers that SetUp put in.
    GraphicsSeams seams = GetGraphicsSeams();
    seams.particle = &particle;
    seams.overlay = &overlay;
    SetGraphicsSeams(seams);
    // One particle is moved by hand, so that finding it back at its home height proves that "fall"
    // restarted them.
    particle.m_Particles[5].y = 300;
    Run("fall", "(2)");
    // The kind is the argument less one: "fall" 2 gives kind 1. An argument of 0 moves the running
    // state from 1 to 2 and keeps the kind, and 4 changes neither.
    EXPECT_EQ(particle.m_nKind, 1);
    EXPECT_EQ(particle.m_nAlpha, 255);
    EXPECT_EQ(particle.m_nState, 1);
    EXPECT_EQ(particle.m_Particles[5].y, particle.m_Particles[5].homeY) << "the particles start again";
    EXPECT_EQ(particle.m_Particles[0].height, 128) << "big rain";
    EXPECT_EQ(particle.m_Particles[16].height, 64) << "small rain";
    EXPECT_EQ(IsOverlayLayerActive(), 1);
    Run("fall", "(0)");
    EXPECT_EQ(particle.m_nState, 2);
    Run("fall", "(4)");
    EXPECT_EQ(particle.m_nState, 2) << "other kinds do nothing";
    EXPECT_EQ(particle.m_nKind, 1);
    // The running particles alone made the layer count as active above. They are stopped by hand
    // so that the checks below depend on the overlay only.
    particle.m_nState = 0;

    std::vector<uint8_t> pixels(1280 * 720 * 4, 0x40);
    services.files.AddFile("GRP/filter01.abm", tools::EncodeAbm32(1280, 720, pixels));
    // The speeds are stored whatever the first argument is, but 2 neither starts nor stops
    // anything.
    Run("filter", "(2, -3, 4)");
    EXPECT_EQ(overlay.m_nSpeedX, -3);
    EXPECT_EQ(overlay.m_nSpeedY, 4);
    EXPECT_EQ(overlay.m_nState, 0) << "only 1 starts the overlay";
    EXPECT_EQ(IsOverlayLayerActive(), 0);
    Run("filter", "(1, 1, 1)");
    EXPECT_EQ(overlay.m_nState, 1);
    // A started overlay begins almost invisible, at alpha 1, and with its scroll set to the full
    // 1280 by 720 of the picture.
    EXPECT_EQ(overlay.m_nAlpha, 1);
    EXPECT_EQ(overlay.m_szName, "filter01");
    EXPECT_EQ(overlay.m_nScrollX, 1280);
    EXPECT_EQ(overlay.m_nScrollY, 720);
    EXPECT_EQ(IsOverlayLayerActive(), 1);
    // Stopping goes to state 2 and not straight to 0, the same as for the particles.
    Run("filter", "(0)");
    EXPECT_EQ(overlay.m_nState, 2);

    // As with "fall", the stored kind is one less than the argument: 3 gives 2. The value 9 is out
    // of range and leaves it alone.
    Run("raster", "(3)");
    EXPECT_EQ(VS_ScreenPassState(), 1);
    EXPECT_EQ(CentralScreenPassKind(), 2);
    Run("raster", "(9)");
    EXPECT_EQ(CentralScreenPassKind(), 2) << "other values keep the kind";
}

}  // namespace
