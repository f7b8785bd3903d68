// The AVI clip over the picture: its frames scaled to the whole 1280x720 picture and presented
// from the main thread, the composed screen's presents covered while it is open, its last frame
// held after its end, and StopAvi giving the screen back.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "sound/movie/MovieTestSupport.h"
#include "sound/movie/AviPlayer.h"
#include "support/FakeCentral.h"

using namespace testing_support;
using namespace movie_test;

namespace {

constexpr uint32_t kScene = Bgr(0x30, 0x60, 0x90);

class AviTest : public ::testing::Test, protected MovieFixture {
protected:
    void SetUp() override {
        central.central.window = &window;
        central.central.screen = &display;
        Fill(kScene);
        display.UpdateRect(0, 0, 1280, 720, 0, 0);
    }
    void TearDown() override { StopAvi(); }
    // The main thread's turns (a message each) until the picture shows a frame of the clip of
    // that colour index (any with -1); false when none came.
    bool PumpUntilFrame(int frame = -1) {
        for (int i = 0; i < 3000; ++i) {
            platform::Msg m;
            if (window.PeekMessage(m)) window.DispatchMessage(m);
            const int shown = FrameOfColour(Presented(640, 100));
            if (shown >= 0 && (frame < 0 || shown == frame)) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
            scope.clock.Advance(5);
        }
        return false;
    }
    uint32_t Presented(int x, int y) { return scope.display.PresentedPixel(x, y) & 0xFFFFFF; }

    CentralScope central;
};

TEST_F(AviTest, TheClipCoversThePictureHoldsItsLastFrameAndStopGivesTheScreenBack) {
    auto clip = MakeMovie("clip.avi", {.frames = 10, .width = 160, .height = 90, .sound = true});
    ASSERT_FALSE(clip.empty());
    scope.files.AddFile("clip.avi", std::move(clip));
    PlayAvi("clip.avi");
    EXPECT_EQ(g_nAviDevice, 1);
    ASSERT_TRUE(PumpUntilFrame());
    // Scaled over the whole picture.
    EXPECT_GE(FrameOfColour(Presented(2, 2)), 0);
    EXPECT_GE(FrameOfColour(Presented(1277, 400)), 0);
    // The story's presents show the clip while it is open.
    display.UpdateRect(0, 0, 1280, 720, 0, 0);
    EXPECT_GE(FrameOfColour(Presented(640, 100)), 0);
    // Played out: the last frame (colour 9 mod 8) stays.
    ASSERT_TRUE(PumpUntilFrame(9 % 8));
    scope.clock.Advance(2000);
    for (int i = 0; i < 20; ++i) {
        platform::Msg m;
        if (window.PeekMessage(m)) window.DispatchMessage(m);
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    EXPECT_EQ(FrameOfColour(Presented(640, 100)), 9 % 8);

    EXPECT_EQ(StopAvi(), 0);
    EXPECT_EQ(g_nAviDevice, 0);
    EXPECT_EQ(Presented(640, 100), kScene);
    display.UpdateRect(0, 0, 1280, 720, 0, 0);
    EXPECT_EQ(Presented(640, 100), kScene);
    EXPECT_EQ(StopAvi(), 0) << "nothing open";
    EXPECT_TRUE(scope.boxes.Boxes().empty());
}

// The main thread answers no frame until the clip has played out: the frame it then shows is
// the clip's last, which stays.
TEST_F(AviTest, AMainThreadThatFallsBehindShowsTheLastFrame) {
    scope.files.AddFile("clip.avi", MakeMovie("clip.avi", {.frames = 10, .width = 160, .height = 90}));
    PlayAvi("clip.avi");
    for (int i = 0; i < 40; ++i) {
        scope.clock.Advance(100);
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    ASSERT_TRUE(PumpUntilFrame());
    EXPECT_EQ(FrameOfColour(Presented(640, 100)), 9 % 8);
}

TEST_F(AviTest, AClipStoppedBeforeItsFrameWasShownLeavesTheNextOnePlaying) {
    scope.files.AddFile("clip.avi", MakeMovie("clip.avi", {.frames = 10, .width = 160, .height = 90}));
    PlayAvi("clip.avi");
    // The worker announces a frame that nobody takes before the stop.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_EQ(StopAvi(), 0);
    platform::Msg m;
    while (window.PeekMessage(m)) window.DispatchMessage(m);
    PlayAvi("clip.avi");
    EXPECT_TRUE(PumpUntilFrame());
}

TEST_F(AviTest, AClipThatDoesNotOpenPlaysNothingAndSaysNothing) {
    scope.files.AddFile("bad.avi", std::string(1000, 'z'));
    for (const char* path : {"none.avi", "bad.avi"}) {
        PlayAvi(path);
        EXPECT_EQ(g_nAviDevice, 0) << path;
    }
    EXPECT_EQ(Presented(640, 100), kScene);
    EXPECT_TRUE(scope.boxes.Boxes().empty());
}

}  // namespace
