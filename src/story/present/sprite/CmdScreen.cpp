// The animation sequence switch, the screen wave, the weather particles and the filter overlay,
// and the registration of the sprite commands.
#include <algorithm>
#include <optional>
#include <span>
#include <vector>

#include "central/CentralFlags.h"
#include "savedata/SaveFolder.h"
#include "graphics/AbmFormat.h"
#include "graphics/VirtualScreen.h"
#include "graphics/engine/GraphicsSeams.h"
#include "graphics/engine/GrpImage.h"
#include "graphics/engine/SpriteSlots.h"
#include "graphics/engine/weather/FilterOverlay.h"
#include "graphics/engine/weather/Particle.h"
#include "platform/Clock.h"
#include "platform/Services.h"
#include "story/script/ArgRead.h"
#include "story/present/sprite/CmdCentral.h"
#include "story/present/sprite/CmdSlots.h"
#include "story/present/sprite/SpriteCommands.h"
#include "story/present/sprite/SpriteEffects.h"
#include "story/present/sprite/SpriteOps.h"
#include "story/script/CommandTable.h"
#include "story/script/ScriptModes.h"

using cmdarg::Int;

namespace {

// Passes of the blocking loops before they give up.
constexpr int kMaxPasses = 150;
constexpr uint32_t kAnimationPassMs = 63;  // a pass once more than this has gone by
constexpr uint32_t kWavePassMs = 32;

// Either index may be out of range, since the slot's own sequence and step are passed in
// unchecked; the answer is then empty instead of a read past the end.
std::optional<uint16_t> FrameAt(const std::vector<GrpSequence>& sequences, size_t sequence, size_t step) {
    if (sequence >= sequences.size() || step >= sequences[sequence].frames.size()) return std::nullopt;
    return sequences[sequence].frames[step];
}

// Waits until the slot's current sequence shows the first frame of sequence k, so the switch
// does not jump; the display keeps updating meanwhile.
void WaitForSeamlessFrame(const GrpImage& slot, size_t k) {
    const std::span<const std::byte> table(reinterpret_cast<const std::byte*>(slot.sequenceTable.data()),
                                           slot.sequenceTable.size());
    const auto sequences = ReadSequences(table, slot.sequenceCount, slot.frameCount);
    // Without a readable table or a first frame there is nothing to wait for, and the caller
    // switches at once.
    if (!sequences) return;
    const std::optional<uint16_t> target = FrameAt(*sequences, k, 0);
    if (!target) return;
    uint32_t last = platform::Clock().NowMs();
    for (int pass = 0; pass < kMaxPasses;) {
        // Leaving early, here or on Ctrl below, does not cancel the command: Cmd_anmnum still
        // makes the switch after this returns.
        if (!CentralPump() || CentralBreakStep()) return;
        const uint32_t now = platform::Clock().NowMs();
        // Turns that come too soon do not count as passes, so the limit of 150 means at least 150
        // times 64 ms, about 9.6 seconds.
        if (platform::ElapsedMs(now, last) <= kAnimationPassMs) continue;
        last = now;
        ++pass;
        // Frame numbers are compared, not positions, so the same picture at any step of the
        // current sequence will do. The target holds a value here, so an empty result for the slot
        // never matches.
        if (FrameAt(*sequences, slot.currentSequence, slot.step) == target) return;
        CentralUpdateAndPresent();
        if (CentralCtrlHeld()) return;
    }
}

bool BackgroundShown() { return !g_apSprite.empty() && g_apSprite[0]->name[0] != '\0'; }

void ResetWaveOffsets() {
    SeamScreenWave().ResetWaveOffsets();
}

}  // namespace

void Cmd_anmnum() {
    GrpImage* slot = SlotForCommand(Int(0), "anmnum");
    if (!slot) return;
    // The number is clamped to the existing sequences: with 4 of them, 9 becomes 3 and -2 becomes
    // 0. With none, the upper bound is -1 and the outer max still gives 0.
    const int32_t k = std::max(0, std::min<int32_t>(Int(1), static_cast<int32_t>(slot->sequenceCount) - 1));
    // Asking for the running sequence leaves its step alone, so the animation does not restart.
    if (k == slot->currentSequence) return;
    // The wait is left out while skipping or once the scene-changed flag is set.
    if (!IsSkipping() && g_CentralFlags.m_bSceneChanged == 0) WaitForSeamlessFrame(*slot, static_cast<size_t>(k));
    slot->currentSequence = static_cast<uint16_t>(k);
    slot->step = 0;
}

void Cmd_raster() {
    const int32_t k = Int(0);
    // A reference, so the loop below sees the state change when the display update ends the wave.
    int& state = VS_ScreenPassState();
    if (k == 0) {
        state = 3;
    } else {
        state = 1;
        // Script kinds 1 to 3 are stored as 0 to 2. Another nonzero number still starts the wave
        // but keeps the kind set before.
        if (k >= 1 && k <= 3) CentralScreenPassKind() = k - 1;
        return;
    }
    // Settling: the wave runs out over the next display updates.
    if (IsSkipping()) ResetWaveOffsets();
    // With no named background in slot 0 the offsets are reset at once and the script does not
    // wait.
    if (!BackgroundShown()) {
        ResetWaveOffsets();
        return;
    }
    uint32_t last = platform::Clock().NowMs();
    // Ends when the state reaches 0 or after 150 updates, each more than 32 ms apart, so after
    // about 5 seconds at the earliest if the wave does not settle.
    for (int frames = 0; state != 0 && frames < kMaxPasses;) {
        if (!CentralPump()) return;
        const uint32_t now = platform::Clock().NowMs();
        if (platform::ElapsedMs(now, last) <= kWavePassMs) continue;
        last = now;
        ++frames;
        CentralUpdateAndPresent();
    }
}

void Cmd_fall() {
    const int32_t k = Int(0);
    CParticle* particle = SeamParticle();
    if (particle == nullptr) return;
    if (k == 0) {
        // Only state 1 moves to 2, so a repeated stop, or one with nothing started, changes
        // nothing.
        if (particle->m_nState == 1) particle->m_nState = 2;
        return;
    }
    // Script kinds 1 to 3 become 0 to 2; other numbers are ignored.
    if (k >= 1 && k <= 3) particle->Start(k - 1);
}

void Cmd_filter() {
    const int32_t k = Int(0);
    CFilterOverlay* overlay = SeamFrameOverlay();
    if (overlay == nullptr) return;
    if (k == 0) {
        if (overlay->m_nState != 0) overlay->m_nState = 2;
        return;
    }
    // The speeds are stored for every nonzero k, while the picture is set for 1 alone, so another
    // number changes just the speeds.
    overlay->m_nSpeedX = Int(1);
    overlay->m_nSpeedY = Int(2);
    if (k == 1) overlay->Set(kFilterOverlayPicture);
}

std::span<const CommandBinding> SpriteCommandTable() {
    // Static storage keeps the returned span valid after the function ends.
    static constexpr CommandBinding kTable[] = {
        {"spr", &Cmd_spr},
        {"ch", &Cmd_ch},
        {"bg", &Cmd_bg},
        {"fill", &Cmd_fill},
        {"mono", &Cmd_mono},
        {"readal", &Cmd_readal},
        {"chon", &Cmd_chon},
        {"choff", &Cmd_choff},
        {"bgon", &Cmd_bgon},
        {"bgoff", &Cmd_bgoff},
        {"cgon", &Cmd_cgon},
        {"cgoff", &Cmd_bgoff},
        {"anmnum", &Cmd_anmnum},
        {"raster", &Cmd_raster},
        {"bmp", &Cmd_bmp},
        {"fall", &Cmd_fall},
        {"filter", &Cmd_filter},
        {"ef", &Cmd_ef},
        {"efex", &Cmd_efex},
    };
    return kTable;
}

void RegisterSpriteCommands() { RegisterCommands(SpriteCommandTable()); }

namespace {

// What sprite drawing, the composition and the loader read of the sprite commands.
class SpriteLayers final : public ISpriteLayerSeams {
public:
    int ScreenPassKind() override { return CentralScreenPassKind(); }
    int ColorFilterMode() override { return static_cast<int>(g_nColorFilterMode); }
    void ApplySpriteColorFilter(GrpImage& image) override { ::ApplySpriteColorFilter(image, g_nColorFilterMode); }
    // The :: in the body matters: the member has the same parameters and would otherwise call
    // itself.
    void WriteBmpFile(std::string_view fileName, std::span<const std::byte> bytes) override {
        ::WriteBmpFile(fileName, bytes);
    }
};
SpriteLayers s_spriteLayers;

}  // namespace

ISpriteLayerSeams& SpriteLayerSeams() { return s_spriteLayers; }
