// Golden frames of transitions composed through the real loader, scene composition and effect
// frame tick: spot pixels say what the frame must show, the hash pins the whole 1280x720 frame.
#include <gtest/gtest.h>

#include <cstdio>

#include "story/present/transition/TransitionFixture.h"

using namespace transition_test;
using compose_test::Hash;

namespace {

// A 1280x720 background whose pixel (x, y) is (x & 255, y & 255, seed) in B, G, R.
std::vector<std::byte> Pattern(int seed) {
    std::vector<uint8_t> px(static_cast<size_t>(1280) * 720 * 4);
    for (int y = 0; y < 720; ++y)
        for (int x = 0; x < 1280; ++x) {
            uint8_t* p = &px[(static_cast<size_t>(y) * 1280 + x) * 4];
            p[0] = static_cast<uint8_t>(x);
            p[1] = static_cast<uint8_t>(y);
            p[2] = static_cast<uint8_t>(seed);
            p[3] = 255;
        }
    return tools::EncodeBmp24(1280, 720, px);
}

class TransitionGoldenTest : public TransitionWorld {
protected:
    void SetUp() override {
        TransitionWorld::SetUp();
        services.files.AddFile("GRP/first.bmp", Pattern(0));
        services.files.AddFile("GRP/second.bmp", Pattern(200));
        Run("spr", "(4)");
        // The first background shown by a cut.
        Run("bgon", "(\"first\", 0, 0)");
        Run("ud", "(0)");
        Tick();
    }
    void Frame(const char* name, uint64_t golden) {
        const uint64_t h = Hash(g_pvsScreen);
        if (h != golden)
            std::printf("frame %s: hash 0x%016llxull, written to %s\n", name, static_cast<unsigned long long>(h),
                        compose_test::DumpPng(g_pvsScreen, std::string("golden_") + name).c_str());
        EXPECT_EQ(h, golden) << name;
    }
};

TEST_F(TransitionGoldenTest, CrossFadeMidpoint) {
    EXPECT_EQ(Px(g_pvsScreen, 300, 100) & 0xFFFFFFu, Bgra(300 & 255, 100, 0, 0));
    Run("bgon", "(\"second\", 0, 0)");
    Run("ud", "(1, 1000)");
    Tick(500);  // level 128
    EXPECT_EQ(Px(g_pvsScreen, 300, 100) & 0xFFFFFFu, Bgra(300 & 255, 100, 100, 0)) << "red half way to 200";
    Frame("crossfade_mid", 0x917f180eef44f183ull);
    Tick(500);
    EXPECT_EQ(Px(g_pvsScreen, 300, 100) & 0xFFFFFFu, Bgra(300 & 255, 100, 200, 0));
}

TEST_F(TransitionGoldenTest, FadeThroughBlack) {
    Run("bout", "(1000)");
    Tick(250);  // -64
    EXPECT_EQ(Px(g_pvsScreen, 400, 100) & 0xFFFFFFu, Bgra(144 - 64, 100 - 64, 0, 0));
    Frame("bout_quarter", 0x20756a6ff9141f03ull);
    Tick(750);
    Run("bgon", "(\"second\", 0, 0)");
    Run("bin", "(1000)");
    Tick(500);  // -128
    EXPECT_EQ(Px(g_pvsScreen, 400, 100) & 0xFFFFFFu, Bgra(144 - 128, 0, 200 - 128, 0));
    Frame("bin_half", 0x909c976320272f83ull);
    Tick(500);
    EXPECT_EQ(Px(g_pvsScreen, 300, 100) & 0xFFFFFFu, Bgra(300 & 255, 100, 200, 0));
}

}  // namespace
