#pragma once
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "platform/Services.h"
#include "savedata/Settings.h"
#include "sound/SoundManager.h"
#include "support/SoundScope.h"
#include "support/ManualAudioDevice.h"
#include "support/ServicesScope.h"
#include "support/SoundFixtures.h"

namespace sound_test {

constexpr uint64_t kSecond = 44100;  // device frames

inline std::vector<std::byte> AsBytes(const testing_support::Pcm& p) {
    std::vector<std::byte> v(p.samples.size() * 2);
    std::memcpy(v.data(), p.samples.data(), v.size());
    return v;
}

// The sound manager on the manual device: every rendered block is followed by a wait for
// the refill threads, so notifications are handled in order.
class SoundTest : public ::testing::Test {
protected:
    void SetUp() override {
        platform::Services s = platform::GetServices();
        s.audio = &device;
        platform::SetServices(s);
        // Full level everywhere, so samples can be compared exactly.
        g_nBgmVolume = g_nVoiceVolume = g_nSeVolume = 0;
        g_anCharVoiceVolume.fill(0);
        events.now = [this] { return device.FramesRendered(); };
        device.SetSettle([] { g_SoundManager.WaitRefillsIdle(); });
        device.Capture(true);
        ASSERT_EQ(g_SoundManager.Init(&events), 1);
    }
    void TearDown() override { g_SoundManager.Release(); }
    void Add(std::string_view path, std::vector<std::byte> data) { scope.files.AddFile(path, std::move(data)); }
    // Left samples of the captured output between two device frames.
    std::vector<int16_t> Left(uint64_t from, uint64_t to) const {
        std::vector<int16_t> v;
        const auto& out = device.Output();
        for (uint64_t f = from; f < to && 2 * f < out.size(); ++f) v.push_back(out[2 * f]);
        return v;
    }
    static bool AllZero(const std::vector<int16_t>& v) {
        for (int16_t s : v)
            if (s != 0) return false;
        return true;
    }

    testing_support::ServicesScope scope;
    testing_support::ManualAudioDevice device;
    testing_support::RecordingSoundEvents events;
    testing_support::SoundScope engine;
};

}  // namespace sound_test
