#include <condition_variable>
#include <thread>

#include "sound/HalfBandUpsampler.h"
#include "AosWriter.h"
#include "SoundTestFixture.h"
#include "archive/ArcGlobals.h"
#include "archive/CArc.h"
#include "sound/SoundNotify.h"
#include "sound/SoundReport.h"
#include "sound/SoundVolume.h"

using namespace sound_test;
using testing_support::Constant;
using testing_support::OggFile;
using testing_support::Tone;
using testing_support::WaveFile;

namespace {

// One effect of a given length and the output frame at which its end is due. The end falls on the
// next whole second: 0.1 s ends at one second, 1.2 s at two.
struct EndCase {
    const char* kind;  // "ogg" or "wav"
    double seconds;
    uint64_t endFrame;
};

void PrintTo(const EndCase& c, std::ostream* os) { *os << c.kind << " of " << c.seconds << " s"; }

class EffectEndTest : public SoundTest, public ::testing::WithParamInterface<EndCase> {};

TEST_P(EffectEndTest, OnceOnlyEffectEndsOnceAtTheProtocolTime) {
    const EndCase& c = GetParam();
    auto tone = Tone(22050, 2, static_cast<size_t>(c.seconds * 22050), 440, 8000);
    std::string name = std::string("se\\fx.") + c.kind;
    Add(name, std::string(c.kind) == "ogg" ? OggFile(tone) : WaveFile(tone));
    const int channel = 4;  // an effect slot that never loops
    ASSERT_EQ(g_SoundManager.Play(name, channel), 1);
    EXPECT_EQ(g_SoundManager.Channel(channel).name, std::string("fx.") + c.kind);
    // Four seconds go well past the latest due end, so a second end event would show up in the
    // count below.
    device.Render(4 * kSecond);

    auto ends = events.Ends();
    ASSERT_EQ(ends.size(), 1u);
    EXPECT_EQ(ends[0].channel, channel);
    // A sound of exactly 1.0 s is due at one second, not two: the refill that takes its last frame
    // must already notice that the source is used up.
    EXPECT_EQ(ends[0].frame, c.endFrame);
    EXPECT_TRUE(g_SoundManager.IsCurrentEnd(channel, ends[0].serial));
    // The sound is heard for its length and nothing after it but the resampling filter's
    // ring-out (its half length, at the doubled rate).
    uint64_t heard = static_cast<uint64_t>(c.seconds * kSecond);
    auto during = Left(0, heard - 100);
    EXPECT_FALSE(AllZero(during));
    EXPECT_TRUE(AllZero(Left(heard + 2 * CHalfBandUpsampler::kTaps + 2, 4 * kSecond)));

    // A stale end message is told apart once the channel has been stopped and restarted.
    EXPECT_EQ(g_SoundManager.Stop(channel), 1);
    EXPECT_FALSE(g_SoundManager.IsCurrentEnd(channel, ends[0].serial));
    ASSERT_EQ(g_SoundManager.Play(name, channel), 1);
    // The channel number is the same as before, so only the serial can tell the old end from the
    // new playback. Without it, a late message would cut off the restarted sound.
    EXPECT_FALSE(g_SoundManager.IsCurrentEnd(channel, ends[0].serial));
}

INSTANTIATE_TEST_SUITE_P(Sound, EffectEndTest,
                         ::testing::Values(EndCase{"ogg", 0.1, kSecond}, EndCase{"ogg", 1.0, kSecond},
                                           EndCase{"ogg", 1.2, 2 * kSecond}, EndCase{"wav", 0.1, kSecond},
                                           EndCase{"wav", 1.0, kSecond}, EndCase{"wav", 1.2, 2 * kSecond}),
                         [](const auto& info) {
                             // Test names may not hold a dot, so the length is written in
                             // milliseconds: 0.1 becomes "ogg_100ms" or "wav_100ms".
                             return std::string(info.param.kind) + "_" +
                                    std::to_string(static_cast<int>(info.param.seconds * 1000)) + "ms";
                         });

TEST_F(SoundTest, LoopingTrackNeverEndsAndWrapsOncePerRefill) {
    // Set before Play, so that the music channel loops instead of ending.
    g_nBgmState = 2;
    // 0.3 s of a constant level: exact, so the layout of every half can be checked.
    Add("bgm\\loop.wav", WaveFile(Constant(44100, 2, 13230, 12000)));
    ASSERT_EQ(g_SoundManager.Play("bgm\\loop.wav", SOUND_CH_BGM), 1);
    device.Render(6 * kSecond);
    EXPECT_TRUE(events.Ends().empty());
    // First half: the file twice, then silence; every later half: once, then silence.
    auto first = Left(0, kSecond);
    // 0.3 s is 13,230 frames, so two passes fill 26,460 of the half's 44,100 frames and the other
    // 17,640 are silent.
    EXPECT_EQ(std::count(first.begin(), first.begin() + 26460, 12000), 26460);
    EXPECT_TRUE(AllZero({first.begin() + 26460, first.end()}));
    for (uint64_t s = 1; s < 6; ++s) {
        auto half = Left(s * kSecond, (s + 1) * kSecond);
        EXPECT_EQ(std::count(half.begin(), half.begin() + 13230, 12000), 13230) << s;
        EXPECT_TRUE(AllZero({half.begin() + 13230, half.end()})) << s;
    }

    // The same with an Ogg track: it goes on without an end message.
    ASSERT_EQ(g_SoundManager.Stop(SOUND_CH_BGM), 1);
    Add("bgm\\loop.ogg", OggFile(Tone(44100, 2, 13230, 440, 8000)));
    ASSERT_EQ(g_SoundManager.Play("bgm\\loop.ogg", SOUND_CH_BGM), 1);
    device.ClearOutput();
    // Used only as the text printed when a check below fails.
    uint64_t start = device.FramesRendered();
    device.Render(6 * kSecond);
    EXPECT_TRUE(events.Ends().empty());
    // Looks at 13,000 of the 13,230 frames that carry sound in each half, and skips the first
    // half, which holds the track twice.
    for (uint64_t s = 1; s < 6; ++s) EXPECT_FALSE(AllZero(Left(s * kSecond, s * kSecond + 13000))) << start;
}

TEST_F(SoundTest, GainFollowsTheAttenuationLaw) {
    // The expected levels fit minus half the square of the attenuation, cut to a whole number: 1
    // gives 0, 60 gives -1800 and 99 gives -4900. The value 100 leaves that curve and drops to
    // -10000, which counts as silence.
    struct Case {
        int attenuation;
        int level;
    } cases[] = {{0, 0}, {1, 0}, {60, -1800}, {99, -4900}, {100, -10000}};
    Add("bgm\\dc.wav", WaveFile(Constant(44100, 2, 44100, 20000)));
    for (const auto& c : cases) {
        EXPECT_EQ(ToDirectSoundVolume(c.attenuation), c.level);
        // The volume has to be in the global before Play, which hands it on to the channel's
        // buffer.
        g_nBgmVolume = c.attenuation;
        ASSERT_EQ(g_SoundManager.Play("bgm\\dc.wav", SOUND_CH_BGM), 1);
        EXPECT_EQ(g_SoundManager.Channel(SOUND_CH_BGM).buffer->GetVolume(), c.level);
        device.ClearOutput();
        device.Render(441);
        // Levels are hundredths of a decibel, so the amplitude factor is 10^(level/2000). For
        // attenuation 60 that is 10^-0.9, about 0.126, and 20,000 becomes about 2,518.
        double expected = c.attenuation == 100 ? 0.0 : 20000.0 * std::pow(10.0, c.level / 2000.0);
        for (int16_t s : device.Output()) ASSERT_NEAR(s, expected, 1.0) << c.attenuation;
        ASSERT_EQ(g_SoundManager.Stop(SOUND_CH_BGM), 1);
    }
    // Attenuations outside 0..100 are clamped.
    g_SoundManager.SetVolume(250, SOUND_CH_BGM);
    EXPECT_EQ(g_SoundManager.Channel(SOUND_CH_BGM).attenuation, 100);
    g_SoundManager.SetVolume(-7, SOUND_CH_BGM);
    EXPECT_EQ(g_SoundManager.Channel(SOUND_CH_BGM).attenuation, 0);
    EXPECT_EQ(g_SoundManager.Channel(SOUND_CH_BGM).buffer->GetVolume(), 0);
}

TEST_F(SoundTest, MixSaturatesAndPassesTheChannelFormatThrough) {
    // Music and voice at the device rate pass through unchanged; their sum saturates.
    Add("bgm\\hi.wav", WaveFile(Constant(44100, 2, 44100, 30000)));
    Add("cv\\hi.wav", WaveFile(Constant(44100, 1, 44100, 30000)));
    Add("bgm\\lo.wav", WaveFile(Constant(44100, 2, 44100, -30000)));
    Add("cv\\lo.wav", WaveFile(Constant(44100, 1, 44100, -30000)));
    ASSERT_EQ(g_SoundManager.Play("bgm\\hi.wav", SOUND_CH_BGM), 1);
    device.Render(441);
    for (int16_t s : device.Output()) ASSERT_EQ(s, 30000);
    ASSERT_EQ(g_SoundManager.Play("cv\\hi.wav", SOUND_CH_VOICE), 1);
    device.ClearOutput();
    device.Render(441);
    // 30,000 + 30,000 is 60,000. Sixteen-bit wraparound would turn that into -5,536, a loud crack,
    // so the sum has to be limited to 32,767.
    for (int16_t s : device.Output()) ASSERT_EQ(s, 32767);
    g_SoundManager.Stop(SOUND_CH_BGM);
    g_SoundManager.Stop(SOUND_CH_VOICE);
    ASSERT_EQ(g_SoundManager.Play("bgm\\lo.wav", SOUND_CH_BGM), 1);
    ASSERT_EQ(g_SoundManager.Play("cv\\lo.wav", SOUND_CH_VOICE), 1);
    device.ClearOutput();
    device.Render(441);
    for (int16_t s : device.Output()) ASSERT_EQ(s, -32768);
}

// Positive-going zero crossings of the left channel.
int Crossings(const std::vector<int16_t>& v) {
    int n = 0;
    // Each cycle of a tone crosses upward once, so the count divided by the duration is the
    // frequency. Starting at 1 keeps the look back inside the vector, and fewer than two samples
    // give 0.
    for (size_t i = 1; i < v.size(); ++i)
        if (v[i - 1] < 0 && v[i] >= 0) ++n;
    return n;
}

TEST_F(SoundTest, ChannelsPlayAtTheirOwnRate) {
    // 441 Hz at 22,050 Hz on an effect slot, 441 Hz at 44,100 Hz mono on the voice channel:
    // both come out at 441 Hz, the mono voice on both sides.
    Add("se\\tone.wav", WaveFile(Tone(22050, 2, 22050, 441, 8000)));
    ASSERT_EQ(g_SoundManager.Play("se\\tone.wav", 5), 1);
    device.Render(kSecond / 2);
    int se = Crossings(Left(0, kSecond / 2));
    // Half a second of 441 Hz holds 220.5 cycles, hence 220 with one to spare either way.
    EXPECT_NEAR(se, 220, 1);
    g_SoundManager.Stop(5);

    Add("cv\\tone.wav", WaveFile(Tone(44100, 1, 44100, 441, 8000)));
    ASSERT_EQ(g_SoundManager.Play("cv\\tone.wav", SOUND_CH_VOICE), 1);
    device.ClearOutput();
    device.Render(kSecond / 2);
    EXPECT_NEAR(Crossings(Left(0, kSecond / 2)), 220, 1);
    const auto& out = device.Output();
    // Output is interleaved left and right, and the mono voice must be the same on both sides to
    // the last bit.
    for (size_t f = 0; f < out.size() / 2; ++f) ASSERT_EQ(out[2 * f], out[2 * f + 1]);
}

TEST_F(SoundTest, StreamOfAnotherFormatIsConvertedToTheChannel) {
    // A 44,100 Hz stereo stream on a 22,050 Hz effect slot plays at its own speed: 1.2 s of
    // it ends when 1.2 s of the channel has played.
    Add("se\\fast.ogg", OggFile(Tone(44100, 2, 52920, 441, 8000)));
    ASSERT_EQ(g_SoundManager.Play("se\\fast.ogg", 6), 1);
    device.Render(3 * kSecond);
    auto ends = events.Ends();
    ASSERT_EQ(ends.size(), 1u);
    EXPECT_EQ(ends[0].frame, 2 * kSecond);
    EXPECT_NEAR(Crossings(Left(0, kSecond)), 441, 2);
    EXPECT_TRUE(AllZero(Left(static_cast<uint64_t>(1.21 * kSecond), 3 * kSecond)));
}

TEST_F(SoundTest, PlayRefusesBadNamesAndSources) {
    using testing_support::Sj;
    Add("se\\junk.ogg", std::vector<std::byte>(5000, std::byte{0x55}));
    Add("se\\junk.wav", std::vector<std::byte>(100, std::byte{0x55}));
    // The first argument is the WAVE format tag: 2 is ADPCM and 3 is floating point. Both are
    // well-formed files whose coding is refused, unlike the junk file, which is no WAVE file at
    // all.
    Add("se\\adpcm.wav", testing_support::WaveFileRaw(2, 2, 22050, 4, std::vector<uint8_t>(400, 1)));
    Add("se\\float.wav", testing_support::WaveFileRaw(3, 2, 22050, 32, std::vector<uint8_t>(400, 1)));
    // Unknown kinds of name and unsupported codings are reported, each in its own words. A missing
    // file and a ".wav" without a valid header fail without a box.
    struct Case {
        const char* name;
        const char* caption;  // empty: no message
        const char* text;
    } cases[] = {
        {"se\\noext", "デバッグ", "不正なBGMが指定されました。"},
        {"se\\x.mp3", "デバッグ", "指定サウンドファイル：se\\x.mp3 は不正なファイルです。"},
        {"se\\junk.ogg", "エラー", "PCMデータのオープンに失敗しました。"},
        {"se\\adpcm.wav", "デバッグ", "指定サウンドファイル：se\\adpcm.wav は不正なファイルです。"},
        {"se\\float.wav", "デバッグ", "指定サウンドファイル：se\\float.wav は不正なファイルです。"},
        {"se\\junk.wav", "", ""},
        {"se\\missing.ogg", "", ""},
        {"se\\missing.wav", "", ""},
    };
    for (const auto& c : cases) {
        scope.boxes.Clear();
        EXPECT_EQ(g_SoundManager.Play(c.name, 3), 0) << c.name;
        auto boxes = scope.boxes.Boxes();
        if (*c.caption) {
            ASSERT_EQ(boxes.size(), 1u) << c.name;
            EXPECT_EQ(boxes[0].caption, c.caption);
            EXPECT_EQ(boxes[0].text, c.text);
        } else {
            EXPECT_TRUE(boxes.empty()) << c.name;
        }
        // A refused Play has to leave the channel idle, with no name, open reader or archive that
        // a later Play or Stop could trip over.
        EXPECT_TRUE(g_SoundManager.Channel(3).name.empty());
        EXPECT_FALSE(g_SoundManager.Channel(3).ogg.IsOpen());
        EXPECT_FALSE(g_SoundManager.Channel(3).wave.IsOpen());
        EXPECT_EQ(g_SoundManager.Channel(3).sourceArc, nullptr);
    }
    // Stop on an idle channel changes nothing and succeeds.
    EXPECT_EQ(g_SoundManager.Stop(3), 1);
}

TEST_F(SoundTest, TruncatedWavePlaysWhatItHasAndEnds) {
    auto tone = Tone(22050, 2, 11025, 441, 8000);  // 0.5 s present
    // 11,025 frames of 4 bytes make 44,100 bytes, and the 3 extra bytes stay zero because the
    // vector clears them. The header claims 176,400 bytes, two seconds at 88,200 bytes a second.
    std::vector<uint8_t> data(tone.samples.size() * 2 + 3);  // and a partial frame
    std::memcpy(data.data(), tone.samples.data(), tone.samples.size() * 2);
    Add("se\\cut.wav", testing_support::WaveFileRaw(1, 2, 22050, 16, data, 176400));  // claims 2 s
    ASSERT_EQ(g_SoundManager.Play("se\\cut.wav", 7), 1);
    device.Render(3 * kSecond);
    auto ends = events.Ends();
    ASSERT_EQ(ends.size(), 1u);
    // The end follows the data that is present. If the claimed length counted, it would come at
    // two seconds.
    EXPECT_EQ(ends[0].frame, kSecond);
    EXPECT_TRUE(AllZero(Left(kSecond / 2 + 2 * CHalfBandUpsampler::kTaps + 2, 3 * kSecond)));  // after the filter's ring-out
}

// A file whose reads can be held at a gate, to catch the refill thread in the middle of a refill.
class GatedFileSystem final : public platform::IFileSystem {
public:
    explicit GatedFileSystem(platform::IFileSystem& inner) : m_inner(inner) {}
    // Clearing m_entered matters on a second round: otherwise WaitEntered would return at once on
    // the arrival noted in the first.
    void Arm() {
        std::lock_guard lk(m_mutex);
        m_armed = true;
        m_entered = false;
    }
    // Returns once some read stands at the gate. It blocks for good if no read comes after Arm, so
    // the caller must first cause a refill.
    void WaitEntered() {
        std::unique_lock lk(m_mutex);
        m_cv.wait(lk, [&] { return m_entered; });
    }
    void Release() {
        std::lock_guard lk(m_mutex);
        m_armed = false;
        m_cv.notify_all();
    }
    // Runs on the thread that reads. An unarmed gate lets it pass; an armed one notes the arrival,
    // wakes WaitEntered and holds the read until Release. Both waits share one condition variable,
    // so each tests its own flag after waking.
    void Gate() {
        std::unique_lock lk(m_mutex);
        if (!m_armed) return;
        m_entered = true;
        m_cv.notify_all();
        m_cv.wait(lk, [&] { return !m_armed; });
    }

    std::filesystem::path GameFolder() const override { return m_inner.GameFolder(); }
    std::optional<std::filesystem::path> Resolve(std::string_view p) const override { return m_inner.Resolve(p); }
    // Only files opened here are gated, while ReadAll goes straight through. Each wrapped file
    // keeps a reference to this object, which must therefore outlive it.
    std::unique_ptr<platform::IFile> OpenRead(std::string_view p) override {
        auto f = m_inner.OpenRead(p);
        if (!f) return nullptr;
        return std::make_unique<File>(std::move(f), *this);
    }
    bool IsFile(std::string_view p) const override { return m_inner.IsFile(p); }
    bool IsDirectory(std::string_view p) const override { return m_inner.IsDirectory(p); }
    std::optional<std::vector<std::byte>> ReadAll(std::string_view p) override { return m_inner.ReadAll(p); }
    bool WriteAll(std::string_view p, std::span<const std::byte> d, bool e) override { return m_inner.WriteAll(p, d, e); }
    bool CreateDirectory(std::string_view p) override { return m_inner.CreateDirectory(p); }
    bool Remove(std::string_view p) override { return m_inner.Remove(p); }
    std::vector<std::string> List(std::string_view p) const override { return m_inner.List(p); }

private:
    struct File final : platform::IFile {
        File(std::unique_ptr<platform::IFile> f, GatedFileSystem& fs) : inner(std::move(f)), owner(fs) {}
        int64_t ReadAt(uint64_t offset, std::span<std::byte> buf) override {
            owner.Gate();
            return inner->ReadAt(offset, buf);
        }
        uint64_t Size() override { return inner->Size(); }
        std::unique_ptr<platform::IFile> inner;
        GatedFileSystem& owner;
    };
    platform::IFileSystem& m_inner;
    std::mutex m_mutex;
    std::condition_variable m_cv;
    bool m_armed = false;
    bool m_entered = false;
};

TEST_F(SoundTest, StopWaitsForARefillInProgress) {
    GatedFileSystem gated(scope.files);
    scope.UseFileSystem(&gated);
    Add("se\\long.wav", WaveFile(Tone(22050, 2, 5 * 22050, 441, 8000)));
    for (int round = 0; round < 2; ++round) {
        ASSERT_EQ(g_SoundManager.Play("se\\long.wav", 8), 1);
        // The reads that fill the buffer at the start must be over before the gate is armed, or
        // they would be caught instead of the later refill.
        g_SoundManager.WaitRefillsIdle();
        gated.Arm();
        // The settle callback waits until refills are idle. With one held at the gate, Render
        // would never return.
        device.SetSettle(nullptr);
        device.Render(kSecond + 441);  // the half notification starts a refill, which blocks
        gated.WaitEntered();
        if (round == 0) {
            // Released while Stop waits: Stop finishes after the refill.
            int result = -1;
            // Stop blocks until the refill is done, so it needs its own thread while this one
            // opens the gate. The join also makes it right to read result afterwards.
            std::thread stopper([&] { result = g_SoundManager.Stop(8); });
            gated.Release();
            stopper.join();
            EXPECT_EQ(result, 1);
        } else {
            // Never released while Stop waits: Stop gives up, reports it, and a later Stop finishes.
            g_SoundManager.SetStopTimeoutMs(30);
            scope.boxes.Clear();
            EXPECT_EQ(g_SoundManager.Stop(8), 0);
            ASSERT_EQ(scope.boxes.Count(), 1u);
            EXPECT_EQ(scope.boxes.Boxes()[0].caption, "警告");
            gated.Release();
            // The timed-out Stop left the channel in use, so the refill has to finish before a
            // second Stop can clear it.
            g_SoundManager.WaitRefillsIdle();
            EXPECT_EQ(g_SoundManager.Stop(8), 1);
            g_SoundManager.SetStopTimeoutMs(2000);
        }
        device.SetSettle([] { g_SoundManager.WaitRefillsIdle(); });
        EXPECT_TRUE(g_SoundManager.Channel(8).name.empty());
        EXPECT_FALSE(g_SoundManager.Channel(8).wave.IsOpen());
        device.ClearOutput();
        // Rendering on after the stop shows that the held refill left no sound behind and no end
        // event follows.
        device.Render(3 * kSecond);
        EXPECT_TRUE(AllZero(device.Output())) << round;
        EXPECT_TRUE(events.Ends().empty());
    }
}

// A stop takes effect at once, without a pause on the clock, and cuts only its own channel:
// the music beside it plays every sample of its last half, to its end.
TEST_F(SoundTest, StopCutsItsChannelAtOnceAndLeavesTheOthersWhole) {
    Add("bgm\\dc.wav", WaveFile(Constant(44100, 2, 66150, 10000)));  // 1.5 s, played once
    Add("cv\\dc.wav", WaveFile(Constant(44100, 1, 4 * 44100, 3000)));
    ASSERT_EQ(g_SoundManager.Play("bgm\\dc.wav", SOUND_CH_BGM), 1);
    ASSERT_EQ(g_SoundManager.Play("cv\\dc.wav", SOUND_CH_VOICE), 1);
    device.Render(kSecond / 2);
    for (int16_t s : device.Output()) ASSERT_EQ(s, 13000);
    scope.clock.Sleeps().clear();
    const uint32_t before = scope.clock.NowMs();
    device.ClearOutput();
    const uint64_t stoppedAt = device.FramesRendered();
    ASSERT_EQ(g_SoundManager.Stop(SOUND_CH_VOICE), 1);
    EXPECT_TRUE(scope.clock.Sleeps().empty()) << "no fixed pause";
    EXPECT_EQ(scope.clock.NowMs(), before);
    EXPECT_TRUE(g_SoundManager.Channel(SOUND_CH_VOICE).name.empty());
    device.Render(2 * kSecond);
    // From the first frame after the stop the music alone, whole, until its end; then silence.
    const uint64_t musicEnd = 66150 - stoppedAt;
    const auto music = Left(0, musicEnd);
    EXPECT_EQ(std::count(music.begin(), music.end(), 10000), static_cast<long>(musicEnd));
    EXPECT_TRUE(AllZero(Left(musicEnd, 2 * kSecond)));
    ASSERT_EQ(events.Ends().size(), 1u);
    EXPECT_EQ(events.Ends()[0].channel, SOUND_CH_BGM);
}

// Once the refill thread has ended, a stop does its part itself (the voice archive closed)
// instead of waiting for an acknowledgement that cannot come.
TEST_F(SoundTest, StopWithoutARefillThreadNeitherWaitsNorWarns) {
    std::vector<tools::AosEntry> entries;
    entries.push_back({"v.wav", WaveFile(Constant(44100, 1, 3 * 44100, 3000))});
    std::vector<std::byte> aos;
    std::string err;
    ASSERT_TRUE(tools::BuildAos("CV.AOS", entries, &aos, &err)) << err;
    Add("CV.AOS", aos);
    Add("se\\dc.wav", WaveFile(Constant(22050, 2, 3 * 22050, 2000)));
    CArc voices;
    ASSERT_EQ(voices.Open("CV.AOS"), 1);
    g_pArcCv = &voices;
    ASSERT_EQ(g_SoundManager.Play("v.wav", SOUND_CH_VOICE, &voices), 1);
    ASSERT_EQ(g_SoundManager.Play("se\\dc.wav", 5), 1);
    device.Render(kSecond / 4);
    g_SoundManager.EndRefillThread();
    g_SoundManager.SetStopTimeoutMs(200);
    scope.boxes.Clear();
    EXPECT_EQ(g_SoundManager.Stop(SOUND_CH_VOICE), 1);
    EXPECT_EQ(g_pArcCv, nullptr) << "the voice archive is closed by the stop itself";
    EXPECT_EQ(g_SoundManager.Stop(5), 1);
    EXPECT_EQ(scope.boxes.Count(), 0u) << "no warning of a stop left unacknowledged";
    EXPECT_TRUE(g_SoundManager.Channel(5).name.empty());
    EXPECT_FALSE(g_SoundManager.Channel(5).wave.IsOpen());
    device.ClearOutput();
    device.Render(kSecond / 4);
    EXPECT_TRUE(AllZero(device.Output()));
    g_SoundManager.SetStopTimeoutMs(2000);
    g_pArcCv = nullptr;
}

TEST_F(SoundTest, ArchiveEntriesPlayLikeLooseFiles) {
    std::vector<tools::AosEntry> entries;
    auto ogg = OggFile(Tone(22050, 2, 13230, 441, 8000));
    entries.push_back({"a.ogg", ogg});
    entries.push_back({"b.wav", WaveFile(Tone(22050, 2, 2205, 441, 8000))});
    entries.push_back({"c.ogg", ogg});
    std::vector<std::byte> aos;
    std::string err;
    ASSERT_TRUE(tools::BuildAos("SE.AOS", entries, &aos, &err)) << err;
    Add("SE.AOS", aos);
    CArc arc;
    ASSERT_EQ(arc.Open("SE.AOS"), 1);
    // With an archive as third argument the name is looked up among its entries, so it carries no
    // folder.
    ASSERT_EQ(g_SoundManager.Play("a.ogg", 9, &arc), 1);
    ASSERT_EQ(g_SoundManager.Play("b.wav", 10, &arc), 1);
    EXPECT_EQ(g_SoundManager.Channel(9).name, "a.ogg");
    // The channel keeps the caller's pointer, not a copy of the archive, until Stop clears it.
    EXPECT_EQ(g_SoundManager.Channel(9).sourceArc, &arc);
    device.Render(3 * kSecond);
    auto ends = events.Ends();
    ASSERT_EQ(ends.size(), 2u);
    EXPECT_EQ(ends[0].frame, kSecond);  // both fit in the first half
    EXPECT_EQ(ends[1].frame, kSecond);
    // A missing entry fails silently and leaves no archive behind on the channel.
    EXPECT_EQ(g_SoundManager.Play("zz.ogg", 11, &arc), 0);
    EXPECT_EQ(g_SoundManager.Channel(11).sourceArc, nullptr);
    EXPECT_EQ(g_SoundManager.Stop(9), 1);
    EXPECT_EQ(g_SoundManager.Channel(9).sourceArc, nullptr);
}

TEST_F(SoundTest, WorkerThreadsPostErrorsInsteadOfShowingThem) {
    // On a thread other than the main one the report goes out as an event, with caption and text
    // joined by ": ", because a message box there would hold up the sound work.
    std::thread worker([] { ReportSoundError("エラー", "oggデータのシークに失敗しました。"); });
    worker.join();
    EXPECT_EQ(scope.boxes.Count(), 0u);
    auto errors = events.Errors();
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0], testing_support::Sj("エラー: oggデータのシークに失敗しました。"));
}

TEST(SoundInit, MissingDeviceLeavesSoundSilentAfterOneMessage) {
    testing_support::ServicesScope scope;
    testing_support::ManualAudioDevice device;
    device.FailOpen(true);
    // Only the audio service is replaced; the copy keeps the other services of the scope in place,
    // such as the recorded message boxes.
    platform::Services s = platform::GetServices();
    s.audio = &device;
    platform::SetServices(s);
    testing_support::RecordingSoundEvents events;
    EXPECT_EQ(g_SoundManager.Init(&events), 0);
    EXPECT_EQ(g_bSoundReady, 0);
    ASSERT_EQ(scope.boxes.Count(), 1u);
    EXPECT_EQ(scope.boxes.Boxes()[0].caption, "警告");
    EXPECT_EQ(scope.boxes.Boxes()[0].text, "DirectSoundが使用できません。");
    // The file exists, so the 0 from Play can only come from the missing device. Stop also gives 0
    // here, although on a working manager it succeeds for an idle channel.
    scope.files.AddFile("se\\a.wav", WaveFile(Constant(22050, 2, 100, 1)));
    EXPECT_EQ(g_SoundManager.Play("se\\a.wav", 3), 0);
    EXPECT_EQ(g_SoundManager.Stop(3), 0);
    EXPECT_EQ(g_SoundManager.SetVolume(10, 3), 0);
    EXPECT_EQ(scope.boxes.Count(), 1u);
    g_SoundManager.Release();
}

// The one refill thread takes a channel's events lowest first, the channels in turn from the
// one after the last served (a busy channel never keeps the others waiting), and ends only
// once every pending event is handled.
TEST(SoundEventHub, ServesChannelsInTurnAndEachChannelsEventsInOrder) {
    CSoundEventHub hub;
    hub.Set(5, CSoundEventHub::kStopped);
    hub.Set(5, CSoundEventHub::kHalf);
    hub.Set(2, CSoundEventHub::kStart);
    hub.Set(18, CSoundEventHub::kHalf);
    hub.Set(5, CSoundEventHub::kHalf);  // auto-reset: set twice before it is taken, seen once
    // Asking to quit first lets the loop run on one thread: Wait hands out what is pending and
    // then returns false instead of blocking.
    hub.Quit();
    std::vector<std::pair<int, int>> seen;
    int channel = -1, event = -1;
    while (hub.Wait(channel, event)) {
        seen.emplace_back(channel, event);
        if (seen.size() == 1) hub.Set(2, CSoundEventHub::kHalf);  // set while channel 2 is served
        // Every Wait that returned true is closed by Done, which WaitIdle relies on to know that
        // nothing is being served.
        hub.Done();
    }
    // Channel 2 goes first with its start. Its half, set meanwhile, has to wait while 5 and 18 get
    // their turns; then the round comes back to 2, and 5 is left with its stop event.
    const std::vector<std::pair<int, int>> expected{{2, 0}, {5, 1}, {18, 1}, {2, 1}, {5, 2}};
    EXPECT_EQ(seen, expected);
    hub.WaitIdle();
    hub.Restart();
    hub.Set(7, CSoundEventHub::kStart);
    // Takes back an event that was set but not yet handed out, so channel 3 is the only one left
    // to serve.
    hub.Clear(7);
    hub.Set(3, CSoundEventHub::kStart);
    ASSERT_TRUE(hub.Wait(channel, event));
    EXPECT_EQ(channel, 3);
    hub.Done();
}

}  // namespace
