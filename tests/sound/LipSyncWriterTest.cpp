// The content tool's lip-sync data: the quiet stretches of a voice become its silence windows,
// read back by the engine's silence test, from WAVE and Ogg voices alike.
#include <gtest/gtest.h>

#include "LipSyncWriter.h"
#include "sound/CharaCheck.h"
#include "support/ServicesScope.h"
#include "support/SoundFixtures.h"

namespace {

using testing_support::Pcm;

// Tone and quiet in turns at 22.05 kHz: (milliseconds, loud).
Pcm Speech(const std::vector<std::pair<int, bool>>& parts, uint16_t channels = 1) {
    Pcm pcm{22050, channels, {}};
    for (auto [ms, loud] : parts) {
        const Pcm part = loud ? testing_support::Tone(22050, channels, static_cast<size_t>(ms) * 22050 / 1000, 220, 16000)
                              : testing_support::Constant(22050, channels, static_cast<size_t>(ms) * 22050 / 1000, 0);
        pcm.samples.insert(pcm.samples.end(), part.samples.begin(), part.samples.end());
    }
    return pcm;
}

std::vector<float> Mono(const Pcm& pcm) {
    std::vector<float> out;
    for (size_t i = 0; i < pcm.samples.size(); i += pcm.channels) out.push_back(pcm.samples[i] / 32768.0f);
    return out;
}

std::vector<uint8_t> Bytes(const std::vector<std::byte>& b) {
    return {reinterpret_cast<const uint8_t*>(b.data()), reinterpret_cast<const uint8_t*>(b.data()) + b.size()};
}

TEST(LipSyncWriter, PausesLongEnoughToCloseTheMouthBecomeWindows) {
    // 100 ms quiet, 300 loud, 200 quiet, 200 loud, 40 quiet (too short), 200 loud, 100 quiet.
    const Pcm pcm = Speech({{100, false}, {300, true}, {200, false}, {200, true}, {40, false}, {200, true}, {100, false}});
    const auto windows = tools::FindSilenceWindows(Mono(pcm), 22050);
    ASSERT_EQ(windows.size(), 3u);
    EXPECT_EQ(windows[0].startMs, 0u);
    EXPECT_EQ(windows[0].endMs, 100u);
    EXPECT_EQ(windows[1].startMs, 400u);
    EXPECT_EQ(windows[1].endMs, 600u);
    EXPECT_EQ(windows[2].startMs, 1040u);
    EXPECT_EQ(windows[2].endMs, 1140u) << "the quiet end lasts to the voice's end";

    const auto data = Bytes(tools::EncodeLipSync(windows, 22050, 1140));
    ASSERT_EQ(data.size(), kLipSyncHeadSize + 8 * 4);
    for (auto [elapsed, silent] : std::vector<std::pair<uint32_t, bool>>{
             {50, true}, {200, false}, {500, true}, {820, false}, {1100, true}, {5000, true}})
        EXPECT_EQ(LipSyncSilent(data, elapsed), silent) << elapsed;
}

TEST(LipSyncWriter, ALoudEndAndATalkativeVoiceStillEndInAWindow) {
    // Loud to the last sample: a window at the very end.
    auto windows = tools::FindSilenceWindows(Mono(Speech({{300, true}})), 22050);
    ASSERT_EQ(windows.size(), 1u);
    EXPECT_EQ(windows[0].startMs, 300u);
    // Thirty pauses: sixteen kept, the last the voice's end, the longest inner ones kept.
    std::vector<std::pair<int, bool>> parts;
    for (int k = 0; k < 30; ++k) parts.insert(parts.end(), {{100, true}, {k == 7 ? 400 : 80, false}});
    windows = tools::FindSilenceWindows(Mono(Speech(parts)), 22050);
    ASSERT_EQ(windows.size(), 16u);
    EXPECT_EQ(windows.back().endMs, 30u * 180 + 320);
    bool longKept = false;
    for (const auto& w : windows) longKept |= w.endMs - w.startMs == 400;
    EXPECT_TRUE(longKept);
    // Silence throughout: one window over all of it.
    windows = tools::FindSilenceWindows(Mono(Speech({{500, false}})), 22050);
    ASSERT_EQ(windows.size(), 1u);
    EXPECT_EQ(windows[0].startMs, 0u);
    EXPECT_EQ(windows[0].endMs, 500u);
}

TEST(LipSyncWriter, WaveAndOggVoicesDecodeThroughTheEngineReaders) {
    testing_support::ServicesScope services;
    const Pcm stereo = Speech({{200, true}, {200, false}, {200, true}}, 2);
    for (bool ogg : {false, true}) {
        const auto file = ogg ? testing_support::OggFile(stereo) : testing_support::WaveFile(stereo);
        const auto mono = tools::DecodeVoiceMono(file, ogg, 22050);
        ASSERT_TRUE(mono.has_value()) << ogg;
        EXPECT_NEAR(static_cast<double>(mono->size()), 600 * 22.05, 600) << ogg;
        const auto windows = tools::FindSilenceWindows(*mono, 22050);
        ASSERT_GE(windows.size(), 2u) << ogg;
        EXPECT_NEAR(windows[0].startMs, 200, 30) << ogg;
        EXPECT_NEAR(windows[0].endMs, 400, 30) << ogg;
    }
    EXPECT_FALSE(tools::DecodeVoiceMono(std::vector<std::byte>(40), false, 22050).has_value());
}

}  // namespace
