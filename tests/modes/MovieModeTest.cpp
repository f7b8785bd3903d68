// The movie screen with its worker running: how it ends (the end of a movie that does not
// loop, cancel only for one that loops, a missing file at once), the scene around a smaller
// movie, and the yes/no box over a playing movie pausing it behind itself. The player's pace
// is real time, so the scripted player waits a moment at each look and the fake clock keeps
// near it.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "ImageEncode.h"
#include "modes/ModeTestSupport.h"
#include "modes/movie/MovieMode.h"
#include "modes/msgbox/MsgMode.h"
#include "sound/movie/MovieTestSupport.h"
#include "platform/DirectDrawMgr.h"
#include "platform/ffmpeg/FfmpegMovie.h"
#include "savedata/Settings.h"
#include "support/EngineStateScope.h"

using namespace testing_support;
using namespace movie_test;

namespace {

constexpr uint32_t kScene = Bgr(0x30, 0x60, 0x90);
constexpr int kX = 400, kY = 200, kW = 128, kH = 96;

class MovieModeTest : public ::testing::Test, protected MovieFixture {
protected:
    void SetUp() override {
        Fill(kScene);
        display.UpdateRect(0, 0, 1280, 720, 0, 0);  // the scene on the screen before the movie
        auto bytes = MakeMovie("m.mpg", {.frames = 10, .width = kW, .height = kH});
        ASSERT_FALSE(bytes.empty());
        scope.files.AddFile("movie/m.mpg", std::move(bytes));
        // The player looks at the screen as often as a person would.
        input.onLook = [] { std::this_thread::sleep_for(std::chrono::microseconds(300)); };
        ASSERT_EQ(mode->PrepareThread(&window, &ddraw), 1);
    }
    void TearDown() override { ResetSettings(); }
    int RunMovie(const char* path) {
        mode->SetContext(Context());
        input.Start();
        started = scope.clock.NowMs();
        const int result = mode->Exec(SurfaceDescOf(screen), SurfaceDescOf(modeBuffer), &keys, path, kX, kY, &window,
                                      &window.Hooks());
        ended = scope.clock.NowMs();
        mode->Detach();
        return result;
    }
    uint32_t RanMs() const { return platform::ElapsedMs(ended, started); }
    uint32_t Presented(int x, int y) { return scope.display.PresentedPixel(x, y) & 0xFFFFFF; }

    EngineStateScope story;  // the whole engine around the screen
    std::unique_ptr<CMovieMode> mode = std::make_unique<CMovieMode>();
    uint32_t started = 0, ended = 0;
};

TEST_F(MovieModeTest, AMovieThatDoesNotLoopEndsByItselfAndOtherKeysDoNothing) {
    input.HoldButtonAt(100, 0, 60);  // decide
    input.HoldKeyAt(120, platform::DIK_RETURN, 60);
    input.HoldKeyAt(20000, platform::DIK_SPACE, 60);  // a cancel long after the end
    int framesSeen = 0;
    bool sceneAround = true;
    input.At(1, [&] {
        input.onLook = [&] {
            std::this_thread::sleep_for(std::chrono::microseconds(300));
            if (FrameOfColour(Presented(kX + kW / 2, kY + kH / 4)) >= 0) {
                ++framesSeen;
                sceneAround = sceneAround && Presented(kX - 1, kY) == kScene && Presented(kX + kW, kY + kH) == kScene;
            }
        };
    });
    EXPECT_EQ(RunMovie("movie\\m.mpg"), 0);
    EXPECT_LT(RanMs(), 20000u) << "the movie's end ended the screen";
    EXPECT_GE(RanMs(), 300u) << "not before the movie had played";
    EXPECT_GT(framesSeen, 0);
    EXPECT_TRUE(sceneAround) << "the scene stays around a smaller movie";
    EXPECT_FALSE(mode->Player().IsRunning());
    // The screen is the scene again.
    EXPECT_EQ(Pixel(kX + kW / 2, kY + kH / 4), kScene);
    EXPECT_EQ(Presented(kX + kW / 2, kY + kH / 4), kScene);
    EXPECT_TRUE(scope.boxes.Boxes().empty());
}

TEST_F(MovieModeTest, ALoopingMovieEndsOnlyWithCancel) {
    mode->Player().SetLoop(1);
    input.HoldKeyAt(3000, platform::DIK_SPACE, 60);
    EXPECT_EQ(RunMovie("movie\\m.mpg"), 0);
    EXPECT_GE(RanMs(), 3060u) << "played on past its end until the cancel, and ended once it was released";
    EXPECT_LT(RanMs(), 4000u);
    EXPECT_GT(mode->Player().FramesShown(), 10u) << "more frames than the movie has: it started again";
    mode->Player().SetLoop(0);
}

TEST_F(MovieModeTest, AMovieThatDoesNotOpenEndsTheScreenAtOnceAfterOneMessage) {
    EXPECT_EQ(RunMovie("movie\\none.mpg"), 0);
    EXPECT_LT(RanMs(), 50u);
    ASSERT_EQ(scope.boxes.Boxes().size(), 1u);
    EXPECT_EQ(scope.boxes.Boxes()[0].text, "ムービーの読み込みエラーです。\nmovie\\none.mpg");
    EXPECT_EQ(Pixel(kX, kY), kScene);
}

TEST_F(MovieModeTest, TheYesNoBoxPausesTheMovieBehindItAndItPlaysOnAfterwards) {
    const uint32_t boxColour = Bgr(200, 50, 50);
    scope.files.AddFile("GRP/end_yn.abm", tools::EncodeAbm32(1016, 552, Solid(1016, 552, boxColour)));
    mode->Player().SetLoop(1);
    CMsgMode box;
    int answer = 0;
    int frameBehind = -1;
    bool sceneKept = false;
    int64_t timeBefore = 0, timeAfterBox = 0;
    // Once a frame has shown, the close question comes, answered no by cancel.
    input.At(600, [&] {
        timeBefore = mode->Player().GetTime();
        input.HoldKeyAt(1200, platform::DIK_SPACE, 60);
        box.SetContext(Context());
        scope.display.presents.clear();
        answer = box.Exec(SurfaceDescOf(screen), &window, &keys, mode.get(), 1, &window.Hooks());
        box.Detach();
        // The box faded out onto what it was composed on: the paused frame in its place, the
        // scene around it not darkened.
        frameBehind = FrameOfColour(Presented(kX + kW / 2, kY + kH / 4));
        sceneKept = Presented(kX - 1, kY) == kScene;
        timeAfterBox = mode->Player().GetTime();
        EXPECT_EQ(mode->Player().IsPaused(), 0) << "resumed";
    });
    input.HoldKeyAt(2500, platform::DIK_SPACE, 60);
    EXPECT_EQ(RunMovie("movie\\m.mpg"), 0);
    EXPECT_EQ(answer, 2);
    EXPECT_GE(frameBehind, 0) << "the movie's frame behind the box";
    EXPECT_TRUE(sceneKept) << "not darkened";
    EXPECT_GE(RanMs(), 2500u) << "the movie played on after the box";
    EXPECT_LE(timeAfterBox - timeBefore, 100) << "the movie's time held while the box was open";
    mode->Player().SetLoop(0);
}

}  // namespace
