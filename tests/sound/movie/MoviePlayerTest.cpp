// The movie player on movies made by the movie tool: which frame shows on the fake clock and on
// the sound's clock, the end of a movie that loops and one that does not, the sound muted while
// music is off, the failures of a missing, broken and truncated file; the frame colours are
// read back from the presented picture.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "modes/ModeTestSupport.h"
#include "sound/movie/MovieTestSupport.h"
#include "platform/DirectDrawMgr.h"
#include "platform/ffmpeg/FfmpegMovie.h"
#include "savedata/Settings.h"
#include "sound/SoundManager.h"
#include "sound/movie/DirectShow.h"
#include "support/ManualAudioDevice.h"
#include "support/SoundFixtures.h"

using namespace testing_support;
using namespace movie_test;

namespace {

constexpr int kX = 320, kY = 180;

class MoviePlayerTest : public ::testing::Test, protected MovieFixture {
protected:
    void SetUp() override {
        // The worker is left idle: the test steps the player itself.
        ASSERT_EQ(player.StartThread(nullptr, &ddraw), 0);
        player.SetThreadRunning(0);
        player.SetPos(kX, kY);
    }
    void TearDown() override {
        player.Close();
        ResetSettings();
    }
    void AddMovie(const std::string& name, const tools::MovieSpec& spec) {
        auto bytes = MakeMovie(name, spec);
        ASSERT_FALSE(bytes.empty());
        scope.files.AddFile("movie/" + name, std::move(bytes));
    }
    // The frame shown at the picture's centre after the worker's step and the main thread's
    // present (-1 for none of the tool's colours).
    int StepAndLook(int w, int h) {
        player.UpdateFrame();
        player.PresentFrame();
        return FrameOfColour(scope.display.PresentedPixel(kX + w / 2, kY + h / 4) & 0xFFFFFF);
    }

    CDirectShow player;
};

TEST_F(MoviePlayerTest, TheFrameDueShowsAndLateFramesAreDropped) {
    AddMovie("steps.mpg", {.frames = 30, .width = 64, .height = 48});
    ASSERT_EQ(player.Open("movie\\steps.mpg"), 0);
    ASSERT_EQ(player.Play(), 0);
    struct Step {
        uint32_t advanceMs;
        int frame;  // the tool's colour index shown (frame mod 8)
        uint32_t shown, dropped;
    } steps[] = {
        {0, 0, 1, 0},      // frame 0 at once
        {20, 0, 1, 0},     // frame 1 is due at 33 ms
        {20, 1, 2, 0},     // 40 ms: frame 1
        {60, 3, 3, 1},     // 100 ms: frame 3, frame 2 was late
        {500, 18 % 8, 4, 15},  // 600 ms: frame 18, 4..17 late
    };
    for (const Step& s : steps) {
        scope.clock.Advance(s.advanceMs);
        EXPECT_EQ(StepAndLook(64, 48), s.frame) << "at " << player.GetTime() << " ms";
        EXPECT_EQ(player.FramesShown(), s.shown);
        EXPECT_EQ(player.FramesDropped(), s.dropped);
    }
    EXPECT_EQ(player.GetFrame(), 18);
    platform::Rect r;
    player.GetRect(r);
    EXPECT_EQ(r, (platform::Rect{kX, kY, kX + 64, kY + 48}));
    EXPECT_EQ(player.IsFullSize(), 0);
    // The scene around the picture is not the movie's.
    EXPECT_EQ(FrameOfColour(scope.display.PresentedPixel(kX - 1, kY) & 0xFFFFFF), -1);
}

TEST_F(MoviePlayerTest, AMovieThatDoesNotLoopEndsPausedOnItsLastFrameALoopingOneStartsAgain) {
    AddMovie("end.mpg", {.frames = 10, .width = 64, .height = 48});
    ASSERT_EQ(player.Open("movie\\end.mpg"), 0);
    player.Play();
    scope.clock.Advance(1000);
    EXPECT_EQ(StepAndLook(64, 48), 9 % 8);  // the last frame, every one before it late
    EXPECT_EQ(player.IsPaused(), 0);
    player.UpdateFrame();  // the end of the stream
    EXPECT_EQ(player.IsPaused(), 1);
    EXPECT_FALSE(player.IsRunning());
    scope.clock.Advance(1000);
    player.UpdateFrame();
    EXPECT_EQ(player.FramesShown(), 1u) << "a paused movie shows nothing more";

    player.SetLoop(1);
    player.Play();
    scope.clock.Advance(1000);
    player.UpdateFrame();
    player.UpdateFrame();  // the end: back to the start
    EXPECT_EQ(player.IsPaused(), 0);
    EXPECT_TRUE(player.IsRunning());
    EXPECT_EQ(StepAndLook(64, 48), 0);
    scope.clock.Advance(70);
    EXPECT_EQ(StepAndLook(64, 48), 2);
}

TEST_F(MoviePlayerTest, AFullSizeMovieCoversTheScreen) {
    AddMovie("full.mpg", {.frames = 2, .width = 1280, .height = 720});
    player.SetPos(0, 0);
    ASSERT_EQ(player.Open("movie\\full.mpg"), 0);
    EXPECT_EQ(player.IsFullSize(), 1);
    player.Play();
    player.UpdateFrame();
    player.PresentFrame();
    EXPECT_TRUE(NearColour(scope.display.PresentedPixel(10, 10) & 0xFFFFFF, tools::MovieFrameColour(0)));
    EXPECT_TRUE(NearColour(scope.display.PresentedPixel(1270, 300) & 0xFFFFFF, tools::MovieFrameColour(0)));
}

TEST_F(MoviePlayerTest, FailuresShowTheirMessageOnceAndLeaveThePlayerClosed) {
    scope.files.AddFile("movie/garbage.mpg", std::string(4096, 'x'));
    // A picture wider or taller than the screen's is not one the player can show.
    AddMovie("wide.mpg", {.frames = 2, .width = 1296, .height = 720});
    AddMovie("tall.avi", {.frames = 2, .width = 1280, .height = 736});
    // A program stream shows its streams only as they are read, H.264 is probed by decoding.
    AddMovie("large264.mpg", {.frames = 2, .width = 1920, .height = 1080, .h264 = true});
    struct Case {
        const char* path;
        const char* text;
    } cases[] = {
        {"movie\\missing.mpg", "ムービーの読み込みエラーです。\nmovie\\missing.mpg"},
        {"movie\\garbage.mpg", "ムービーの読み込みエラーです。\nmovie\\garbage.mpg"},
        {"movie\\wide.mpg", "ムービーの読み込みエラーです。\nmovie\\wide.mpg"},
        {"movie\\tall.avi", "ムービーの読み込みエラーです。\nmovie\\tall.avi"},
        {"movie\\large264.mpg", "ムービーの読み込みエラーです。\nmovie\\large264.mpg"},
    };
    for (const Case& c : cases) {
        scope.boxes.Clear();
        EXPECT_EQ(player.Open(c.path), -1) << c.path;
        ASSERT_EQ(scope.boxes.Boxes().size(), 1u) << c.path;
        EXPECT_EQ(scope.boxes.Boxes()[0].caption, "IXA");
        EXPECT_EQ(scope.boxes.Boxes()[0].text, c.text);
        EXPECT_FALSE(player.IsRunning());
        EXPECT_EQ(player.Play(), -1);
        EXPECT_EQ(player.GetTime(), -1);
    }
}

TEST_F(MoviePlayerTest, ATruncatedMovieEndsWhereItsDataEnds) {
    auto bytes = MakeMovie("cut.mpg", {.frames = 30, .width = 64, .height = 48});
    ASSERT_FALSE(bytes.empty());
    bytes.resize(bytes.size() / 2);
    scope.files.AddFile("movie/cut.mpg", std::move(bytes));
    ASSERT_EQ(player.Open("movie\\cut.mpg"), 0);
    player.Play();
    int steps = 0;
    while (!player.IsPaused() && steps < 100) {
        scope.clock.Advance(33);
        player.UpdateFrame();
        ++steps;
    }
    EXPECT_EQ(player.IsPaused(), 1) << "the movie ends";
    EXPECT_GT(player.FramesShown(), 3u);
    EXPECT_LT(steps, 30) << "before the whole movie's time";
}

// The sound on the manual audio device: the movie's clock and its level.
class MovieSoundTest : public MoviePlayerTest {
protected:
    void SetUp() override {
        platform::Services s = platform::GetServices();
        s.audio = &device;
        platform::SetServices(s);
        device.Capture(true);
        ASSERT_EQ(g_SoundManager.Init(&events), 1);
        MoviePlayerTest::SetUp();
        AddMovie("tone.mpg", {.frames = 60, .width = 64, .height = 48, .sound = true});
    }
    void TearDown() override {
        MoviePlayerTest::TearDown();
        g_SoundManager.Release();
    }
    // The loudest sample of the next 100 ms of output.
    int PeakOfNext100Ms() {
        device.ClearOutput();
        device.Render(4410);
        int peak = 0;
        for (int16_t s : device.Output()) peak = std::max(peak, std::abs(static_cast<int>(s)));
        return peak;
    }
    ManualAudioDevice device;
    RecordingSoundEvents events;
};

TEST_F(MovieSoundTest, FramesFollowTheSoundsClock) {
    ASSERT_EQ(player.Open("movie\\tone.mpg"), 0);
    EXPECT_EQ(player.HasAudio(), 1);
    player.Play();
    // The pictures start 11 ms after the sound (the sound coder's delay): frames at 11, 44, 78,
    // 111 ms of the sound's time.
    player.UpdateFrame();
    device.Render(2205);  // 50 ms handed to the device, heard over the next 50 ms
    EXPECT_EQ(StepAndLook(64, 48), -1) << "nothing heard yet";
    scope.clock.Advance(20);
    EXPECT_EQ(StepAndLook(64, 48), 0);
    // The program's clock alone does not move the movie past the sound handed to the device.
    scope.clock.Advance(500);
    EXPECT_EQ(StepAndLook(64, 48), 1);
    EXPECT_EQ(player.GetTime(), 50);
    device.Render(2205);
    scope.clock.Advance(30);
    EXPECT_EQ(StepAndLook(64, 48), 2);
    EXPECT_EQ(player.GetTime(), 80);
}

TEST_F(MovieSoundTest, TheSoundIsMutedWhileMusicIsOffAndFollowsTheAttenuationLaw) {
    g_bBgmOn = 0;
    ASSERT_EQ(player.Open("movie\\tone.mpg"), 0);
    player.Play();
    player.UpdateFrame();
    EXPECT_EQ(PeakOfNext100Ms(), 0);
    EXPECT_EQ(player.SetVolume(60), 0);
    EXPECT_EQ(player.GetVolume(), 60);
    player.UpdateFrame();
    EXPECT_EQ(PeakOfNext100Ms(), 0) << "music off: the attenuation is only kept";

    g_bBgmOn = 1;
    player.SetVolume(0);
    player.UpdateFrame();
    const int full = PeakOfNext100Ms();
    EXPECT_NEAR(full, tools::kMovieToneAmplitude, tools::kMovieToneAmplitude / 10);
    player.SetVolume(60);  // -18 dB
    player.UpdateFrame();
    EXPECT_NEAR(PeakOfNext100Ms(), full * std::pow(10.0, -1800 / 2000.0), full / 50);
    player.SetAudioLevel(-10000);
    player.UpdateFrame();
    EXPECT_EQ(PeakOfNext100Ms(), 0);
}

TEST_F(MovieSoundTest, WithoutAMovieTheVolumeIsKept) {
    EXPECT_EQ(player.SetVolume(40), -1);
    EXPECT_EQ(player.GetVolume(), 40);
}

}  // namespace

namespace {

// A movie held in memory, as the decoder reads it.
class OneBuffer final : public platform::IFile {
public:
    explicit OneBuffer(std::vector<std::byte> bytes) : m_bytes(std::move(bytes)) {}
    int64_t ReadAt(uint64_t offset, std::span<std::byte> buf) override {
        if (offset >= m_bytes.size()) return 0;
        const size_t n = std::min<size_t>(buf.size(), m_bytes.size() - offset);
        std::memcpy(buf.data(), m_bytes.data() + offset, n);
        return static_cast<int64_t>(n);
    }
    uint64_t Size() override { return m_bytes.size(); }

private:
    std::vector<std::byte> m_bytes;
};

// A program stream's streams are found by reading its start before the library probes them:
// its pictures play from the first, H.264 as MPEG-1.
TEST_F(MoviePlayerTest, AProgramStreamPlaysFromItsFirstFrame) {
    for (bool h264 : {false, true}) {
        SCOPED_TRACE(h264 ? "H.264" : "MPEG-1");
        player.Close();
        AddMovie("ps.mpg", {.frames = 8, .width = 64, .height = 48, .h264 = h264});
        ASSERT_EQ(player.Open("movie\\ps.mpg"), 0);
        player.Play();
        EXPECT_EQ(StepAndLook(64, 48), 0);
        scope.clock.Advance(34);
        EXPECT_EQ(StepAndLook(64, 48), 1);
    }
}

// A stream whose picture grows past the screen's in the middle (two movies one after the
// other): the frames before play, the larger ones are never decoded into memory.
TEST(MovieDecoderTest, APictureThatGrowsPastTheScreenMidStreamIsLeftOut) {
    auto bytes = MakeMovie("small.mpg", {.frames = 8, .width = 64, .height = 48});
    const auto large = MakeMovie("large.mpg", {.frames = 8, .width = 1296, .height = 720});
    ASSERT_FALSE(bytes.empty());
    ASSERT_FALSE(large.empty());
    bytes.insert(bytes.end(), large.begin(), large.end());
    platform::FfmpegMovieOpener opener;
    auto movie = opener.Open(std::make_unique<OneBuffer>(std::move(bytes)), {});
    ASSERT_NE(movie, nullptr);
    EXPECT_EQ(movie->OutputSize().w, 64);
    std::vector<uint8_t> pixels(64 * 48 * 4);
    int frames = 0;
    int64_t pts = 0;
    while (frames < 100 && movie->PeekFrame(pts) == platform::MovieRead::Frame) {
        movie->ConvertFrame(pixels.data(), 64 * 4);
        ++frames;
    }
    // Eight frames before the change (the last held back by the decoder may go with it), none
    // after.
    EXPECT_GE(frames, 7);
    EXPECT_LE(frames, 8);
}

// Sound of a rate no movie has (the resampler's filter for it would be tens of megabytes) is
// left out and the picture plays on; the rates of telephone speech and above play.
TEST_F(MovieSoundTest, SoundOfARateNoMovieHasIsLeftOut) {
    for (int rate : {2000, 3999, 4000, 8000, 22050, 48000}) {
        SCOPED_TRACE(rate);
        auto bytes = MakeMovie("rate.avi", {.frames = 6, .width = 64, .height = 48, .sound = true, .soundRate = rate});
        ASSERT_FALSE(bytes.empty());
        auto movie = opener.Open(std::make_unique<OneBuffer>(std::move(bytes)), {});
        ASSERT_NE(movie, nullptr);
        EXPECT_TRUE(movie->Info().hasVideo);
        EXPECT_EQ(movie->Info().hasAudio, rate >= 4000);
        int64_t pts = 0;
        EXPECT_EQ(movie->PeekFrame(pts), platform::MovieRead::Frame);
    }
}

// Sound whose channel layout changes in the middle (two streams one after the other, stereo
// then mono): each part is resampled as what it is.
TEST_F(MovieSoundTest, SoundThatChangesItsLayoutMidStreamPlaysOn) {
    auto bytes = MakeMovie("a.mpg", {.frames = 15, .width = 64, .height = 48, .sound = true});
    const auto mono = MakeMovie("b.mpg", {.frames = 15, .width = 64, .height = 48, .sound = true, .soundChannels = 1});
    ASSERT_FALSE(bytes.empty());
    ASSERT_FALSE(mono.empty());
    bytes.insert(bytes.end(), mono.begin(), mono.end());
    auto movie = opener.Open(std::make_unique<OneBuffer>(std::move(bytes)), {});
    ASSERT_NE(movie, nullptr);
    movie->FillAudio(2 * 44100);
    std::vector<int16_t> pcm;
    const size_t frames = movie->TakeAudio(pcm, 2 * 44100);
    EXPECT_NEAR(static_cast<double>(frames), 44100.0, 44100.0 * 0.05) << "both halves, stereo and mono";
    int peakLate = 0;
    for (size_t i = 2 * 30000; i + 1 < pcm.size() && i < 2 * 40000; i += 2)
        peakLate = std::max(peakLate, std::abs(static_cast<int>(pcm[i])));
    // The resampler spreads mono over both sides 3 dB down.
    EXPECT_NEAR(peakLate, tools::kMovieToneAmplitude * M_SQRT1_2, tools::kMovieToneAmplitude / 10) << "the mono half sounds too";
}

}  // namespace
