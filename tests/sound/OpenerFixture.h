#pragma once
#include <string>
#include <vector>

#include "AosWriter.h"
#include "SoundTestFixture.h"
#include "archive/ArcGlobals.h"
#include "archive/CArc.h"
#include "sound/SoundOpener.h"

namespace sound_test {

// Short WAVE files in each channel's own format.
inline std::vector<std::byte> MusicWav(double seconds = 0.1) {
    return testing_support::WaveFile(testing_support::Constant(44100, 2, static_cast<size_t>(seconds * 44100), 1000));
}
inline std::vector<std::byte> VoiceWav(double seconds = 0.1) {
    return testing_support::WaveFile(testing_support::Constant(44100, 1, static_cast<size_t>(seconds * 44100), 1000));
}
inline std::vector<std::byte> EffectWav(double seconds = 0.1) {
    return testing_support::WaveFile(testing_support::Constant(22050, 2, static_cast<size_t>(seconds * 22050), 1000));
}

// The sound manager on the manual device with the archives and the opener's state reset
// around each test.
class OpenerTest : public SoundTest {
protected:
    // Builds an archive file of those entries, opens it into arc.
    void Archive(CArc& arc, const std::string& file, const std::vector<tools::AosEntry>& entries) {
        std::vector<std::byte> aos;
        std::string err;
        ASSERT_TRUE(tools::BuildAos(file, entries, &aos, &err)) << err;
        Add(file, aos);
        ASSERT_EQ(arc.Open(file), 1);
    }

    static CSoundChannel& Ch(int channel) { return g_SoundManager.Channel(channel); }
    std::vector<std::string> Boxes() const {
        std::vector<std::string> v;
        for (const auto& b : scope.boxes.Boxes()) v.push_back(b.caption + ": " + b.text);
        return v;
    }
    // Renders until the channel reports its end; true when it did.
    bool PlayOut(int channel) {
        for (int i = 0; i < 8; ++i) {
            device.Render(kSecond / 2);
            for (const auto& e : events.Ends())
                if (e.channel == channel && g_SoundManager.IsCurrentEnd(channel, e.serial)) return true;
        }
        return false;
    }

    CArc bgmArc, seArc, cvArc;
};

}  // namespace sound_test
