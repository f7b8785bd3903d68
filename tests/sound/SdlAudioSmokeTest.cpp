#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <chrono>
#include <condition_variable>
#include <mutex>

#include "platform/Services.h"
#include "platform/sdl/SdlAudioDevice.h"
#include "savedata/Settings.h"
#include "sound/SoundManager.h"
#include "support/SoundScope.h"
#include "support/ServicesScope.h"
#include "support/SoundFixtures.h"

namespace {

// Runs on SDL's audio driver (the dummy one in the test environment): a short effect plays
// out on the device's own thread and its end message arrives.
class EndWaiter final : public ISoundEvents {
public:
    void PostSoundEnded(int channel, uint32_t) override {
        std::lock_guard lk(m);
        ended = channel;
        cv.notify_all();
    }
    void PostError(std::string, std::string) override {}
    bool Wait(std::chrono::seconds limit) {
        std::unique_lock lk(m);
        return cv.wait_for(lk, limit, [&] { return ended >= 0; });
    }
    std::mutex m;
    std::condition_variable cv;
    int ended = -1;
};

TEST(SdlAudioSmoke, EffectPlaysOutOnTheSdlDevice) {
    ::setenv("SDL_AUDIODRIVER", "dummy", 0);  // never a real sound card in tests
    testing_support::ServicesScope scope;
    platform::SdlAudioDevice device;
    platform::Services s = platform::GetServices();
    s.audio = &device;
    platform::SetServices(s);
    testing_support::SoundScope engine;
    EndWaiter events;
    if (g_SoundManager.Init(&events) != 1) GTEST_SKIP() << "no SDL audio driver";
    scope.files.AddFile("se\\beep.wav", testing_support::WaveFile(testing_support::Tone(22050, 2, 2205, 440, 4000)));
    ASSERT_EQ(g_SoundManager.Play("se\\beep.wav", 3), 1);
    EXPECT_TRUE(events.Wait(std::chrono::seconds(20)));
    EXPECT_EQ(events.ended, 3);
    EXPECT_EQ(g_SoundManager.Stop(3), 1);
    g_SoundManager.Release();
}

}  // namespace
