// Every "ud" type, from the command through the effect frame tick to the picture it leaves. Each
// frame of the presented screen is compared with the frame the transition's rule gives: the
// kernel the rule names, fed the old and the new picture in the rule's order at the rule's
// progress (the kernels themselves are checked against plain references in the graphics tests),
// or the stripes the rule copies. Where the rule is a picture (the rule image, the random smears,
// the scattered discs) a frame is pinned as well.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "central/CentralFlags.h"
#include "graphics/TransitionKernels.h"
#include "graphics/TransitionReferences.h"
#include "graphics/engine/EngineBlitViews.h"
#include "story/present/sprite/CmdCentral.h"
#include "story/present/transition/TransitionFixture.h"
#include "story/script/ScriptModes.h"

using namespace transition_test;
using compose_test::Hash;

namespace {

constexpr int kW = 1280, kH = 720;
constexpr size_t kBytes = static_cast<size_t>(kW) * kH * 4;

// The old picture: blue across, green down, a white grid every 80 pixels. The new one: red
// across, blue down on green, a dark grid every 64 pixels. They differ at every pixel.
uint32_t OldColour(int x, int y) {
    if (x % 80 == 0 || y % 80 == 0) return Bgra(255, 255, 255, 255);
    return Bgra(x * 255 / 1279, y * 255 / 719, 60, 255);
}
uint32_t NewColour(int x, int y) {
    if (x % 64 == 0 || y % 64 == 0) return Bgra(20, 20, 20, 255);
    return Bgra(y * 255 / 719, 170, x * 255 / 1279, 255);
}

std::vector<std::byte> PictureBmp(uint32_t (*colour)(int, int)) {
    std::vector<uint8_t> px(kBytes);
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x) {
            const uint32_t v = colour(x, y);
            std::memcpy(&px[(static_cast<size_t>(y) * kW + x) * 4], &v, 4);
        }
    return tools::EncodeBmp24(kW, kH, px);
}

// The rule image: a diagonal ramp, dark at the upper left, with a bright disc in the middle.
uint8_t MaskValue(int x, int y) {
    const int dx = x - 640, dy = y - 360;
    if (dx * dx + dy * dy < 150 * 150) return 250;
    return static_cast<uint8_t>((x + y) * 255 / (kW + kH - 2));
}

std::vector<std::byte> MaskFile() {
    std::vector<uint8_t> m(static_cast<size_t>(kW) * kH);
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x) m[static_cast<size_t>(y) * kW + x] = MaskValue(x, y);
    return tools::EncodeRuleImage(kW, kH, m);
}

bool TwoPhase(int id) { return id == 7 || id == 29 || id == 30 || (id >= 32 && id <= 36); }

// One transition as its rule gives it, frame by frame, on copies of the picture the command
// shows, the old picture and the new scene. Tick returns false once the rule has ended the
// transition; Out() then holds the picture it leaves on the screen.
class RuleFrames {
public:
    RuleFrames(int id, int32_t p4, const uint8_t* shown, const uint8_t* oldPx, const uint8_t* newPx,
               const uint8_t* mask)
        : id_(id), p4_(p4), outPx_(shown, shown + kBytes), oldPx_(oldPx, oldPx + kBytes),
          newPx_(newPx, newPx + kBytes), mask_(mask) {
        engineblit::AimScreenView(out_, outPx_.data());
        engineblit::AimScreenView(old_, oldPx_.data());
        engineblit::AimScreenView(new_, newPx_.data());
    }
    const uint8_t* Out() const { return outPx_.data(); }
    // The end at once (skipping): the picture the transition leaves.
    void Finish() {
        if (id_ >= 17) LastFrame();
        else End();
    }
    bool KeepsItsLastFrame() const { return id_ == 17 || id_ == 19 || id_ == 21; }

    // One display tick e ms after the command; phase is the sine wave's phase and seed the smear
    // generator's state as the tick began.
    bool Tick(uint64_t e, float phase, uint32_t seed) {
        if (id_ == 5) return End();
        if (id_ >= 9 && id_ <= 12) return Stripes();
        if (id_ >= 13 && id_ <= 16) return GrowingStripes();
        const uint64_t d = static_cast<uint64_t>(p4_);
        int p = static_cast<int>(std::min<uint64_t>(TwoPhase(id_) ? 2 * (e * 512 / d) : e * 256 / d, 512));
        const int end = TwoPhase(id_) ? 512 : 256;
        if (id_ == 7) p = std::max(p, 1);
        if (p >= end) return LastFrame();
        if (id_ >= 17 && id_ <= 28) p = std::clamp(p, 1, 255);
        Frame(p, phase, seed);
        return true;
    }

private:
    void Whole(const CBuffer& from) { CBuffer::CopyRect32(from, out_, 0, 0, kW, kH, 0, 0); }
    bool End() {
        Whole(new_);
        return false;
    }
    // 17 and 21 draw their extreme zoom of the old picture and leave it; 19 leaves what it drew.
    bool LastFrame() {
        if (id_ == 17) ZoomToCentre(out_, old_, 255.0f, nullptr, 1);
        else if (id_ == 21) EffectRotateZoom(out_, old_, 255.0f, 360.0f);
        else if (id_ != 19) Whole(new_);
        return false;
    }
    void Column(int x) {
        if (x >= 0 && x < kW) CBuffer::CopyRect32(new_, out_, x, 0, 1, kH, x, 0);
    }
    void Row(int y) {
        if (y >= 0 && y < kH) CBuffer::CopyRect32(new_, out_, 0, y, kW, 1, 0, y);
    }
    // 9, 11: the columns (rows) k, k + n, ...; 10, 12: n - k, 2n - k, ...; one step a tick.
    bool Stripes() {
        const int n = p4_;
        if (k_ >= n) return End();
        const bool columns = id_ <= 10;
        for (int v = (id_ == 9 || id_ == 11) ? k_ : n - k_; v < (columns ? kW : kH); v += n)
            columns ? Column(v) : Row(v);
        ++k_;
        return true;
    }
    // 13, 15: the columns (rows) n i + c; 14, 16: size - n i - c; for i = 0 .. n + c - 1.
    bool GrowingStripes() {
        const int n = p4_;
        const bool columns = id_ <= 14;
        const int size = columns ? kW : kH;
        if (n * c_ >= size) return End();
        const bool mirrored = id_ == 14 || id_ == 16;
        for (int i = 0; i < n + c_; ++i) {
            const int v = mirrored ? size - n * i - c_ : n * i + c_;
            columns ? Column(v) : Row(v);
        }
        ++c_;
        return true;
    }
    void Refresh(int left, int top, int right, int bottom) {  // [left, right) x [top, bottom)
        left = std::max(left, 0);
        top = std::max(top, 0);
        right = std::min(right, kW);
        bottom = std::min(bottom, kH);
        if (right > left && bottom > top) CBuffer::CopyRect32(new_, out_, left, top, right - left, bottom - top, left, top);
    }
    using Kernel = void (*)(CBuffer&, const CBuffer&, float);
    // The two-phase kernels: the old picture goes out over the first half, the new one comes in.
    void TwoPhases(Kernel kernel, int p) {
        if (p < 256) kernel(out_, old_, static_cast<float>(p) / 256.0f);
        else kernel(out_, new_, static_cast<float>(512 - p) / 256.0f);
    }
    float PhaseT(int p) const { return p < 256 ? static_cast<float>(p) / 256.0f : static_cast<float>(512 - p) / 256.0f; }
    const CBuffer& PhaseSource(int p) const { return p < 256 ? old_ : new_; }

    void Frame(int p, float phase, uint32_t seed) {
        const float t256 = static_cast<float>(p) / 256.0f, t255 = static_cast<float>(p) / 255.0f;
        const float angle = static_cast<float>(p) * 360.0f / 255.0f;
        switch (id_) {
            case 6: EffectMixFade(out_, old_, new_, t256); break;
            case 7: EffectMaskFade(out_, old_, new_, {mask_, static_cast<size_t>(kW) * kH}, static_cast<float>(p) / 512.0f); break;
            case 17: ZoomToCentre(out_, old_, 255.0f / static_cast<float>(256 - p), nullptr, 1); break;
            case 18: ZoomToCentre(out_, new_, 255.0f / static_cast<float>(p), nullptr, 1); break;
            case 19: {
                // The previous frame's rectangle (the whole screen at first) back to the new picture,
                // then the old one shrunk towards the centre.
                if (hasRect_) Refresh(rect_.left, rect_.top, rect_.right, rect_.bottom);
                else Refresh(0, 0, kW, kH);
                ZoomToCentre(out_, old_, static_cast<float>(255 - p) / 255.0f, &rect_, 1);
                hasRect_ = true;
                break;
            }
            case 20: ZoomToCentre(out_, new_, t255, nullptr, 1); break;
            case 21: EffectRotateZoom(out_, old_, 255.0f / static_cast<float>(256 - p), angle); break;
            case 22: EffectRotateZoom(out_, new_, 255.0f / static_cast<float>(p), angle); break;
            case 23: {
                const int r = (255 - p) * 734 / 255;
                if (radius_ >= 0 && 2 * r <= 1280) Refresh(640 - radius_, 360 - radius_, 641 + radius_, 361 + radius_);
                EffectIris(out_, &old_, &new_, r);
                radius_ = r;
                break;
            }
            case 24: EffectIris(out_, &new_, &old_, p * 734 / 255); break;
            case 25: EffectClockWipe90(out_, new_, old_, t256); break;
            case 26: EffectClockWipe360(out_, new_, old_, t255); break;
            // The rule's table hands the splits (next, prev); the kernel's own rule (the new picture
            // spreading from the middle, ending on it) needs the old picture first.
            case 27: EffectSplitVertical(out_, old_, new_, t255); break;
            case 28: EffectSplitHorizontal(out_, old_, new_, t255); break;
            case 29: TwoPhases(&EffectMosaic, p); break;
            case 30: TwoPhases(&EffectBlur, p); break;
            case 31: EffectBlocks(out_, new_, old_, t256); break;
            case 32: {
                const CBuffer want = PhaseT(p) == 0.0f ? surface_test::Clone(PhaseSource(p))
                                                       : transition_ref::SineReference(PhaseSource(p), PhaseT(p), phase);
                CBuffer::CopyRect32(want, out_, 0, 0, kW, kH, 0, 0);
                break;
            }
            case 33: TwoPhases(&EffectCurtainV, p); break;
            case 34: TwoPhases(&EffectCurtainH, p); break;
            case 35:
            case 36: {
                const CBuffer want = transition_ref::SmearReference(PhaseSource(p), PhaseT(p), id_ == 36, seed);
                CBuffer::CopyRect32(want, out_, 0, 0, kW, kH, 0, 0);
                break;
            }
            case 37:
                Whole(new_);
                EffectScatterDiscs(out_, old_, t256);
                break;
            default: ADD_FAILURE() << "no rule for id " << id_;
        }
    }

    int id_;
    int32_t p4_;
    std::vector<uint8_t> outPx_, oldPx_, newPx_;
    const uint8_t* mask_;
    CBuffer out_, old_, new_;
    int k_ = 0, c_ = -12;
    bool hasRect_ = false;
    RECT rect_{};
    int radius_ = -1;
};

struct Case {
    int type;
    std::string args;  // of "ud"
    int id;            // the effect it starts
    int pinMs = -1;    // a frame pinned this long after the command (the rule is a picture)
    uint64_t pin = 0;
};
void PrintTo(const Case& c, std::ostream* os) { *os << "ud" << c.args; }

std::vector<Case> AllTypes() {
    std::vector<Case> cases;
    auto timed = [](int type) { return "(" + std::to_string(type) + ", 1000)"; };
    cases.push_back({-1, "(-1, 1000)", 5});
    cases.push_back({0, "(0)", 5});
    cases.push_back({1, "(1, 1000)", 6});
    cases.push_back({2, "(2, \"diagonal\", 1000)", 7, 201, 0xb5fc24eb8d066bbaull});
    for (int t = 3; t <= 9; ++t) cases.push_back({t, timed(t), 5});
    for (int t = 10; t <= 13; ++t) cases.push_back({t, "(" + std::to_string(t) + ", 16)", t - 1});
    cases.push_back({14, timed(14), 5});
    for (int t = 15; t <= 18; ++t) cases.push_back({t, "(" + std::to_string(t) + ", 40)", t - 2});
    for (int t = 19; t <= 39; ++t) cases.push_back({t, timed(t), t - 2});
    for (Case& c : cases) {
        if (c.type == 37) c.pinMs = 151, c.pin = 0x5b945a6f5adf426bull;  // the old picture smeared down the columns
        if (c.type == 38) c.pinMs = 351, c.pin = 0x88ff399e330f7d65ull;  // the new picture smeared along the rows
        if (c.type == 39) c.pinMs = 501, c.pin = 0x484cc4655813ee8aull;  // the discs of the old picture half way
    }
    cases.push_back({40, timed(40), 5});
    cases.push_back({41, timed(41), 5});
    return cases;
}

bool Stepped(int id) { return id >= 9 && id <= 16; }

// The old picture shown through a cut, the new background set; the story window shown and a
// second window hidden by the player; text mode 0 with saving and loading on.
class VariantWorld : public TransitionWorld {
protected:
    void SetUp() override {
        TransitionWorld::SetUp();
        mmx = 1;  // every x86-64 processor: the two-pixel paths of the blends
        services.files.AddFile("GRP/old.bmp", PictureBmp(&OldColour));
        services.files.AddFile("GRP/new.bmp", PictureBmp(&NewColour));
        services.files.AddFile("GRP/diagonal.msk", MaskFile());
        Run("spr", "(4)");
        Run("bgon", "(\"old\", 0, 0)");
        Run("ud", "(0)");
        Tick();
        ASSERT_EQ(RunningId(), 0);
        // The story window shown, a second window hidden by the player.
        MsgCreateWindows(2);
        g_apMsgWindow[0]->m_nState = WND_SHOWN;
        g_apMsgWindow[1]->m_nState = WND_HIDDEN;
        g_nTextMode = 0;
        CentralSaveEnabled() = 1;
        CentralLoadEnabled() = 1;
    }
};

class TransitionVariantTest : public VariantWorld, public ::testing::WithParamInterface<Case> {
protected:
    static bool SamePicture(const uint8_t* got, const uint8_t* want, bool colourOnly, std::string* where) {
        for (size_t i = 0; i < kBytes; ++i) {
            if (colourOnly && i % 4 == 3) continue;
            if (got[i] == want[i]) continue;
            const size_t px = i / 4;
            *where = "first difference at (" + std::to_string(px % kW) + ", " + std::to_string(px / kW) + ")";
            return false;
        }
        return true;
    }
    static bool ShowsColours(const VirtualScreen* vs, uint32_t (*colour)(int, int)) {
        for (int y = 0; y < kH; y += 3)
            for (int x = 0; x < kW; x += 7)
                if ((Px(vs, x, y) & 0xFFFFFFu) != (colour(x, y) & 0xFFFFFFu)) return false;
        return true;
    }
};

TEST_P(TransitionVariantTest, EveryFrameFollowsTheRule) {
    const Case& c = GetParam();
    const std::string tag = "ud" + std::to_string(c.type);
    const std::vector<uint8_t> shownBefore(g_pvsScreen->pixels, g_pvsScreen->pixels + kBytes);
    Run("bgon", "(\"new\", 0, 0)");
    const uint32_t start = Now();
    Run("ud", c.args);

    // The command: the effect, the wait, saving and loading off, the windows off the picture
    // (all of them) except for the plain cut, the old picture shown and the new scene composed.
    ASSERT_EQ(RunningId(), c.id);
    EXPECT_EQ(g_WaitState, PND_EFFECT);
    EXPECT_EQ(CentralSaveEnabled(), 0);
    EXPECT_EQ(CentralLoadEnabled(), 0);
    EXPECT_EQ(g_apMsgWindow[0]->m_nState, c.type == 0 ? WND_SHOWN : WND_CLOSED);
    EXPECT_EQ(g_apMsgWindow[1]->m_nState, c.type == 0 ? WND_HIDDEN : WND_CLOSED);
    EXPECT_TRUE(ShowsColours(g_pvsNext, &NewColour));
    EXPECT_TRUE(ShowsColours(g_pvsScene, &NewColour));
    if (c.type != 0) {
        EXPECT_TRUE(ShowsColours(g_pvsScreen, &OldColour)) << "the old picture is shown";
        EXPECT_TRUE(ShowsColours(g_pvsPrev, &OldColour)) << "and is the from picture";
    } else {
        EXPECT_EQ(std::memcmp(g_pvsScreen->pixels, shownBefore.data(), kBytes), 0) << "the cut shows nothing yet";
    }
    if (c.id == 7) {
        const GrpImage& rule = g_apRuleImage[0];
        ASSERT_EQ(rule.pixels.size(), static_cast<size_t>(kW) * kH);
        EXPECT_EQ(rule.pixels[0], MaskValue(0, 0)) << "the rule image stands upright";
        EXPECT_EQ(rule.pixels[static_cast<size_t>(kH - 1) * kW + 5], MaskValue(5, kH - 1));
    }

    RuleFrames rule(c.id, g_aEffectSlot[0].p4, g_pvsScreen->pixels, g_pvsPrev->pixels, g_pvsNext->pixels,
                    c.id == 7 ? g_apRuleImage[0].pixels.data() : nullptr);
    bool pinned = false;
    for (int tick = 1;; ++tick) {
        SCOPED_TRACE(tag + " tick " + std::to_string(tick) + " at " + std::to_string(Now() - start) + " ms");
        ASSERT_LE(tick, 200) << "the transition never ends";
        const float phase = SineWavePhase();
        const uint32_t seed = 7919u * static_cast<uint32_t>(tick);
        TransitionRandomSeed(seed);
        // A tick at once, then every 50 ms (the stripes count ticks, not time).
        EXPECT_EQ(Tick(tick == 1 ? 1 : Stepped(c.id) ? 33 : 50), 1) << "every tick draws";
        const bool running = rule.Tick(Now() - start, phase, seed);
        std::string where;
        if (!SamePicture(g_pvsScreen->pixels, rule.Out(), false, &where)) {
            ADD_FAILURE() << where << "; written to "
                          << compose_test::DumpPng(g_pvsScreen, "variant_" + tag + "_got") << " and "
                          << compose_test::DumpPng(rule.Out(), "variant_" + tag + "_rule");
            return;
        }
        if (c.pinMs >= 0 && !pinned && Now() - start >= static_cast<uint32_t>(c.pinMs)) {
            pinned = true;
            const uint64_t h = Hash(g_pvsScreen);
            if (h != c.pin)
                std::printf("%s at %u ms: hash 0x%016llxull, written to %s\n", tag.c_str(), Now() - start,
                            static_cast<unsigned long long>(h),
                            compose_test::DumpPng(g_pvsScreen, "variant_" + tag + "_pin").c_str());
            EXPECT_EQ(h, c.pin) << "the pinned frame";
        }
        ASSERT_EQ(RunningId() != 0, running) << "the transition ends where its rule does";
        if (!running) break;
        EXPECT_EQ(g_WaitState, PND_EFFECT);
    }

    // The end: the wait over, saving and loading back, the screens in step; the new scene in
    // every screen, or the last frame kept and marked where the rule says so.
    EXPECT_EQ(g_WaitState, PND_NONE);
    EXPECT_EQ(CentralSaveEnabled(), 1);
    EXPECT_EQ(CentralLoadEnabled(), 1);
    EXPECT_EQ(std::memcmp(g_pvsPrev->pixels, g_pvsScreen->pixels, kBytes), 0) << "the previous picture is the one shown";
    EXPECT_TRUE(ShowsColours(g_pvsScene, &NewColour));
    EXPECT_EQ(g_CentralFlags.m_bSceneChanged, rule.KeepsItsLastFrame() ? 1 : 0);
    if (!rule.KeepsItsLastFrame()) {
        EXPECT_TRUE(ShowsColours(g_pvsScreen, &NewColour));
    }
    EXPECT_EQ(g_TransitionProgress.stripeStep, 0);
    EXPECT_EQ(g_TransitionProgress.stripeCount, -12);
    EXPECT_EQ(g_TransitionProgress.prevRadius, -1);
    EXPECT_FALSE(g_TransitionProgress.hasShrinkRect);
    if (c.pinMs >= 0) {
        EXPECT_TRUE(pinned);
    }
}

// While skipping every type ends on its first tick with the picture it leaves.
TEST_P(TransitionVariantTest, SkippingEndsOnTheFirstTickWithItsLastPicture) {
    const Case& c = GetParam();
    g_nSkipState = SKIP_MODE;
    Run("bgon", "(\"new\", 0, 0)");
    Run("ud", c.args);
    ASSERT_EQ(RunningId(), c.id);
    RuleFrames rule(c.id, g_aEffectSlot[0].p4, g_pvsScreen->pixels, g_pvsPrev->pixels, g_pvsNext->pixels,
                    c.id == 7 ? g_apRuleImage[0].pixels.data() : nullptr);
    rule.Finish();
    EXPECT_EQ(Tick(1), 1);
    EXPECT_EQ(RunningId(), 0);
    EXPECT_EQ(g_WaitState, PND_NONE);
    std::string where;
    EXPECT_TRUE(SamePicture(g_pvsScreen->pixels, rule.Out(), false, &where)) << where;
    EXPECT_EQ(std::memcmp(g_pvsPrev->pixels, g_pvsScreen->pixels, kBytes), 0);
    EXPECT_EQ(g_CentralFlags.m_bSceneChanged, rule.KeepsItsLastFrame() ? 1 : 0);
    g_nSkipState = SKIP_NORMAL;
}

INSTANTIATE_TEST_SUITE_P(Types, TransitionVariantTest, ::testing::ValuesIn(AllTypes()),
                         [](const ::testing::TestParamInfo<Case>& info) {
                             const int t = info.param.type;
                             return t < 0 ? "udMinus" + std::to_string(-t) : "ud" + std::to_string(t);
                         });


// ---- what a player sees half way: spots of the picture, worked out from each rule by hand ----

enum class Shows { Old, New, Black, Half };

// Pixel (x, y) of the screen shows the old or the new picture's pixel at (sx, sy) (within two
// pixels where the picture is zoomed), black, or both pictures mixed half and half.
struct Spot {
    int x, y;
    Shows what;
    int sx = -1, sy = -1;
};

struct SpotCase {
    std::string name;
    std::string args;
    int ticks;    // display ticks after the command
    uint32_t ms;  // over this time
    std::vector<Spot> spots;
};
void PrintTo(const SpotCase& c, std::ostream* os) { *os << c.name; }

const SpotCase kSpotCases[] = {
    {"columns_back_ud11", "(11, 16)", 1, 33, {{16, 100, Shows::New}, {15, 100, Shows::Old}, {0, 100, Shows::Old}}},
    {"rows_ud12", "(12, 16)", 1, 33, {{100, 0, Shows::New}, {100, 16, Shows::New}, {100, 1, Shows::Old}}},
    {"rows_back_ud13", "(13, 16)", 1, 33, {{100, 16, Shows::New}, {100, 0, Shows::Old}, {100, 15, Shows::Old}}},
    // The growing stripes after 13 ticks (c = -12 .. 0): lines 0, 40, 80 .. and the two before each.
    {"lines_ud15", "(15, 40)", 13, 13 * 33,
     {{40, 300, Shows::New}, {39, 300, Shows::New}, {41, 300, Shows::Old}, {1, 300, Shows::Old},
      {1240, 300, Shows::New}, {1241, 300, Shows::Old}}},
    {"lines_ud17", "(17, 40)", 13, 13 * 33,
     {{100, 40, Shows::New}, {100, 41, Shows::Old}, {100, 680, Shows::New}, {100, 681, Shows::Old}}},
    {"lines_back_ud18", "(18, 40)", 13, 13 * 33,
     {{100, 680, Shows::New}, {100, 681, Shows::New}, {100, 679, Shows::Old}, {100, 0, Shows::New},
      {100, 719, Shows::Old}}},
    // Zoom into the old picture, factor 255 / 128: its centre 642 x 361 over the screen.
    {"zoom_in_ud19", "(19, 1000)", 1, 500,
     {{640, 360, Shows::Old}, {0, 0, Shows::Old, 319, 180}, {1279, 719, Shows::Old, 960, 540}}},
    // The old picture shrunk to 637 x 358 at (322, 181) over the new one.
    {"shrink_ud21", "(21, 1000)", 1, 500,
     {{640, 360, Shows::Old, 640, 360}, {0, 0, Shows::New}, {300, 360, Shows::New}, {330, 190, Shows::Old, 16, 18}}},
    // The new picture grown to 642 x 361 at (319, 180) over the old one.
    {"grow_ud22", "(22, 1000)", 1, 500,
     {{640, 360, Shows::New}, {0, 0, Shows::Old}, {300, 360, Shows::Old}, {330, 360, Shows::New, 22, 360}}},
    // The old picture turned by 90 degrees and zoomed by 4 / 3: the corners lie outside it.
    {"turn_in_ud23", "(23, 1000)", 1, 250, {{640, 360, Shows::Old}, {0, 0, Shows::Black}, {1279, 719, Shows::Black}}},
    // The circle of radius 365 closing on the old picture.
    {"iris_close_ud25", "(25, 1000)", 1, 500,
     {{640, 360, Shows::Old}, {0, 0, Shows::New}, {285, 360, Shows::Old}, {265, 360, Shows::New}}},
    // Four wedges at 45 degrees, each from its half-axis clockwise.
    {"clock_ud27", "(27, 1000)", 1, 500,
     {{700, 100, Shows::New}, {1200, 340, Shows::Old}, {1200, 380, Shows::New}, {700, 700, Shows::Old},
      {580, 700, Shows::New}, {100, 380, Shows::Old}, {100, 340, Shows::New}, {580, 100, Shows::Old}}},
    // Mixed bands of 322 columns at the sides, the old picture between them; later the new.
    {"split_ud30_early", "(30, 1000)", 1, 250,
     {{640, 360, Shows::Old}, {100, 360, Shows::Half}, {1200, 360, Shows::Half}}},
    {"split_ud30_late", "(30, 1000)", 1, 750,
     {{640, 360, Shows::New}, {100, 360, Shows::Half}, {1200, 360, Shows::Half}}},
    // Black columns of 320 at the sides, the old picture squeezed between them.
    {"curtain_ud36", "(36, 1000)", 1, 125, {{100, 360, Shows::Black}, {1200, 360, Shows::Black}, {640, 360, Shows::Old}}},
    // The rows smeared: a grid row of one colour keeps it, in the old picture and then the new.
    {"smear_ud38_early", "(38, 1000)", 1, 125, {{500, 80, Shows::Old}, {900, 160, Shows::Old}}},
    {"smear_ud38_late", "(38, 1000)", 1, 375, {{500, 64, Shows::New}, {900, 128, Shows::New}}},
};

class TransitionSpotTest : public VariantWorld, public ::testing::WithParamInterface<SpotCase> {};

TEST_P(TransitionSpotTest, HalfWayShowsWhatItsRuleDraws) {
    const SpotCase& c = GetParam();
    Run("bgon", "(\"new\", 0, 0)");
    Run("ud", c.args);
    for (int i = 0; i < c.ticks; ++i) Tick(c.ms / static_cast<uint32_t>(c.ticks));
    ASSERT_NE(RunningId(), 0) << "still running";
    for (const Spot& s : c.spots) {
        SCOPED_TRACE(std::to_string(s.x) + ", " + std::to_string(s.y));
        const uint32_t got = Px(g_pvsScreen, s.x, s.y) & 0xFFFFFFu;
        if (s.what == Shows::Black) {
            EXPECT_EQ(got, 0u);
            continue;
        }
        if (s.what == Shows::Half) {
            const uint32_t a = OldColour(s.x, s.y), b = NewColour(s.x, s.y);
            for (int shift : {0, 8, 16}) {
                const int want = (static_cast<int>((a >> shift) & 0xFF) + static_cast<int>((b >> shift) & 0xFF)) / 2;
                EXPECT_NEAR(static_cast<int>((got >> shift) & 0xFF), want, 1) << "channel at bit " << shift;
            }
            continue;
        }
        uint32_t (*colour)(int, int) = s.what == Shows::Old ? &OldColour : &NewColour;
        const int cx = s.sx >= 0 ? s.sx : s.x, cy = s.sy >= 0 ? s.sy : s.y;
        const int reach = s.sx >= 0 ? 2 : 0;
        bool found = false;
        for (int dy = -reach; dy <= reach && !found; ++dy)
            for (int dx = -reach; dx <= reach && !found; ++dx) {
                const int x = std::clamp(cx + dx, 0, kW - 1), y = std::clamp(cy + dy, 0, kH - 1);
                found = got == (colour(x, y) & 0xFFFFFFu);
            }
        EXPECT_TRUE(found) << (s.what == Shows::Old ? "the old" : "the new") << " picture near " << cx << ", " << cy;
    }
}

INSTANTIATE_TEST_SUITE_P(Spots, TransitionSpotTest, ::testing::ValuesIn(kSpotCases),
                         [](const ::testing::TestParamInfo<SpotCase>& info) { return info.param.name; });

}  // namespace
