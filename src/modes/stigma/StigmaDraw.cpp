// The heroine-parameter screen's drawing: the parts table, the marks and gauges of a stage,
// the close button, the first and last pictures and the three change animations.
#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "graphics/TransitionKernels.h"
#include "modes/stigma/StigmaMode.h"
#include "platform/Clock.h"
#include "platform/KeyManager.h"
#include "platform/Services.h"

using namespace platform;

namespace {

// Draws the picture of the parameter screen and animates what changed. StageOf gives the
// last-shown stage on the first frame and the current one afterwards, so the same draw calls build
// first the old picture and later the new one. m_cbBase keeps the composed picture free of
// effects; the phases bring it up to date and build the screen from it, while m_cbCompose is the
// source of the fades. A phase runs once per timeline step, moves m_nTimeline itself and has to
// leave it exactly on the start of the next phase.
constexpr int kW = 1280, kH = 720;

// Elements: their first entry in the parts table and their number of stages.
constexpr int kNesaBase = 0, kKorinBase = 6, kTaliseBase = 12, kMarkStages = 6;
// The ranges join without gaps: 18 + 14 = 32 is the next base and 32 + 8 = 40 is the close button,
// so an added stage shifts the bases after it.
constexpr int kTotalBase = 18, kTotalStages = 14;
constexpr int kDrevanBase = 32, kDrevanStages = 8;

// Where each heroine's effect cell lies (its top-left corner), centred on her mark.
constexpr int kNesaEffectX = -42, kNesaEffectY = 226;
// The corner lies 176 left of and 200 above the centre of the mark's 64 x 56 rectangle: 270 + 32 -
// 176 = 126 and 370 + 28 - 200 = 198. A mark moved in the parts table needs its corner moved here
// too.
constexpr int kKorinEffectX = 126, kKorinEffectY = 198;
constexpr int kTaliseEffectX = 273, kTaliseEffectY = 220;
// Has to be even, because the step advances by two; 20 comes up on the eleventh call of a phase.
constexpr int kMarkOfEffectStep = 20;  // the effect step on which the new mark appears

// Repeats one source position for all states, for parts that look the same under the mouse.
constexpr ButtonDef Chip(int x, int y, int w, int h, int sx, int sy) { return {x, y, w, h, sx, sy, sx, sy, sx, sy, sx, sy, 0, 0}; }

}  // namespace

// The stages of one element share their screen rectangle, so a new stage covers the old one.
// DrawElement reads just the normal position; hover and pressed positions count for the close
// button alone.
const ButtonDef g_StigmaChips[kStigmaChipCount] = {
    Chip(102, 398, 64, 56, 0, 0),     Chip(102, 398, 64, 56, 64, 0),    Chip(102, 398, 64, 56, 128, 0),
    Chip(102, 398, 64, 56, 192, 0),   Chip(102, 398, 64, 56, 256, 0),   Chip(102, 398, 64, 56, 320, 0),
    Chip(270, 370, 64, 56, 0, 56),    Chip(270, 370, 64, 56, 64, 56),   Chip(270, 370, 64, 56, 128, 56),
    Chip(270, 370, 64, 56, 192, 56),  Chip(270, 370, 64, 56, 256, 56),  Chip(270, 370, 64, 56, 320, 56),
    Chip(417, 392, 64, 56, 0, 112),   Chip(417, 392, 64, 56, 64, 112),  Chip(417, 392, 64, 56, 128, 112),
    Chip(417, 392, 64, 56, 192, 112),
    {417, 392, 64, 56, 192, 112, 192, 114, 192, 114, 192, 114, 0, 0},
    {417, 392, 64, 56, 240, 112, 240, 114, 240, 114, 240, 114, 0, 0},
    Chip(687, 263, 80, 176, 0, 280),    Chip(687, 263, 80, 176, 80, 280),   Chip(687, 263, 80, 176, 160, 280),
    Chip(687, 263, 80, 176, 240, 280),  Chip(687, 263, 80, 176, 320, 280),  Chip(687, 263, 80, 176, 400, 280),
    Chip(687, 263, 80, 176, 480, 280),  Chip(687, 263, 80, 176, 560, 280),  Chip(687, 263, 80, 176, 640, 280),
    Chip(687, 263, 80, 176, 720, 280),  Chip(687, 263, 80, 176, 800, 280),  Chip(687, 263, 80, 176, 880, 280),
    Chip(687, 263, 80, 176, 960, 280),  Chip(687, 263, 80, 176, 1040, 280),
    Chip(785, 429, 208, 112, 0, 168),    Chip(785, 429, 208, 112, 208, 168),  Chip(785, 429, 208, 112, 416, 168),
    Chip(785, 429, 208, 112, 624, 168),  Chip(785, 429, 208, 112, 832, 168),  Chip(785, 429, 208, 112, 1040, 168),
    Chip(785, 429, 208, 112, 1248, 168), Chip(785, 429, 208, 112, 1456, 168),
    {469, 543, 96, 32, 384, 0, 384, 32, 384, 64, 384, 64, 0, 0},
};

int CStigmaMode::StageOf(int current, int shown) const {
    return m_nFrameState == 0 ? m_anParam[shown] : m_anParam[current];
}

// Puts the background back under the element before blending, since the stage drawn earlier would
// otherwise show through the transparent parts of the new one.
void CStigmaMode::DrawElement(int base, int stages, int stage, CBuffer* dst) {
    if (stage < 0 || stage >= stages) return;  // nothing, not even the restore
    const ButtonDef& e = g_StigmaChips[base + stage];
    CBuffer& t = Target(dst);
    CBuffer::CopyRect32(m_cbBack, t, e.x, e.y, e.w, e.h, e.x, e.y);
    CBuffer::AlphaBlt32(t, e.x, e.y, e.w, e.h, m_cbChip, e.normalX, e.normalY);
}

void CStigmaMode::DrawNesaMark(CBuffer* dst) {
    DrawElement(kNesaBase, kMarkStages, StageOf(STIGMA_NESA, STIGMA_NESA_SHOWN), dst);
}
void CStigmaMode::DrawKorinMark(CBuffer* dst) {
    DrawElement(kKorinBase, kMarkStages, StageOf(STIGMA_KORIN, STIGMA_KORIN_SHOWN), dst);
}
void CStigmaMode::DrawTaliseMark(CBuffer* dst) {
    DrawElement(kTaliseBase, kMarkStages, StageOf(STIGMA_TALISE, STIGMA_TALISE_SHOWN), dst);
}
void CStigmaMode::DrawTotalGauge(CBuffer* dst) {
    DrawElement(kTotalBase, kTotalStages, StageOf(STIGMA_TOTAL, STIGMA_TOTAL_SHOWN), dst);
}
void CStigmaMode::DrawDrevanGauge(CBuffer* dst) {
    DrawElement(kDrevanBase, kDrevanStages, StageOf(STIGMA_DREVAN, STIGMA_DREVAN_SHOWN), dst);
}

// The hover or pressed picture needs m_nHover to be on the close button already, so HitTest has to
// run first; pressed has no effect without it. An index outside the table draws nothing.
void CStigmaMode::DrawButton(int index, CBuffer* dst, bool pressed) {
    if (index < 0 || index >= kStigmaChipCount) return;
    const ButtonDef& e = g_StigmaChips[index];
    CBuffer& t = Target(dst);
    CBuffer::CopyRect32(m_cbBack, t, e.x, e.y, e.w, e.h, e.x, e.y);
    int sx = e.normalX, sy = e.normalY;
    if (index == kStigmaCloseButton && m_nHover == kStigmaCloseButton) {
        sx = pressed ? e.pressedX : e.hoverX;
        sy = pressed ? e.pressedY : e.hoverY;
    }
    CBuffer::AlphaBlt32(t, e.x, e.y, e.w, e.h, m_cbChip, sx, sy);
}

// The span holds one button, so a hit comes back as 0 and is translated to its index in the parts
// table. m_nHoverPrev stays as it was; UpdateHover moves it on once the change is drawn.
bool CStigmaMode::HitTest() {
    const ButtonDef& close = g_StigmaChips[kStigmaCloseButton];
    m_nHover = HitTestButtons(std::span(&close, 1), m_ptMouse) == 0 ? kStigmaCloseButton : kNoButton;
    return m_nHover != m_nHoverPrev;
}

void CStigmaMode::UpdateHover() {
    // HitTest comes first so that m_nHover follows the mouse during the animations too.
    // m_nHoverPrev is not touched until step 160, so a change made earlier is still pending then
    // and gets drawn.
    if (!HitTest() || m_nTimeline < kStigmaTimelineDone) return;
    // m_nHover already has the new value, so a button just left is drawn in its normal picture
    // here and one just entered in its hover picture by the next call.
    DrawButton(m_nHoverPrev, nullptr, false);
    DrawButton(m_nHover, nullptr, false);
    m_nHoverPrev = m_nHover;
    PresentAll();
}

void CStigmaMode::ComposeElements(CBuffer& dst) {
    DrawNesaMark(&dst);
    DrawKorinMark(&dst);
    DrawTaliseMark(&dst);
    DrawTotalGauge(&dst);
    if (m_nGameEnd != 0) DrawDrevanGauge(&dst);
    DrawButton(kStigmaCloseButton, &dst, false);
}

void CStigmaMode::ShowStatic() {
    CBuffer::CopyRect32(m_cbBack, m_cbScreen, 0, 0, kW, kH, 0, 0);
    ComposeElements(m_cbScreen);
    PresentAll();
    // The phases start from m_cbBase, so it must hold the opening picture before the first of them
    // runs.
    CBuffer::CopyRect32(m_cbScreen, m_cbBase, 0, 0, kW, kH, 0, 0);
}

// One step of a fade: the composition at level a on the screen, held until 33 ms after the step
// began. False when the fade stops here (the pump ended, or Ctrl cuts it short).
bool CStigmaMode::FadeStep(int a, uint32_t from) {
    MultiplyThroughTable(m_cbCompose, m_cbScreen, MulTableOf(), a);
    PresentAll();
    while (ElapsedMs(Clock().NowMs(), from) < kStigmaStepMs)
        if (!Pump()) return false;
    // Ctrl is looked at after the step was shown and held, so at least one level appears even with
    // the key down. The callers tell the two causes apart by m_bRunning.
    return !KeyDown(KEY_CTRL);
}

void CStigmaMode::ShowFadeIn() {
    CBuffer::CopyRect32(m_cbBack, m_cbCompose, 0, 0, kW, kH, 0, 0);
    ComposeElements(m_cbCompose);
    if (!EffectsOff()) {
        // Seven levels of 33 ms, about 0.23 s; the full picture is not a level but the plain copy
        // after the loop, which Ctrl jumps to.
        for (int a = 32; a <= 224; a += 32) {
            const uint32_t from = Clock().NowMs();
            if (!FadeStep(a, from)) {
                if (!m_bRunning) return;
                break;
            }
        }
    }
    CBuffer::CopyRect32(m_cbCompose, m_cbScreen, 0, 0, kW, kH, 0, 0);
    PresentAll();
    CBuffer::CopyRect32(m_cbCompose, m_cbBase, 0, 0, kW, kH, 0, 0);
}

void CStigmaMode::FadeOut() {
    // The steps overwrite the screen, so the picture is kept aside and each level is computed from
    // it instead of from the darkened step before. Taking the screen as it stands also lets a
    // cancelled animation fade from where it stopped.
    CBuffer::CopyRect32(m_cbScreen, m_cbCompose, 0, 0, kW, kH, 0, 0);
    if (!EffectsOff()) {
        for (int a = 224; a >= 32; a -= 32) {
            const uint32_t from = Clock().NowMs();
            if (!FadeStep(a, from)) {
                if (!m_bRunning) return;
                break;
            }
        }
    }
    if (uint8_t* p = m_cbScreen.Pixels()) std::memset(p, 0, static_cast<size_t>(m_cbScreen.Stride()) * kH);
    PresentAll();
}

// Never 0, so EffectLength() - 1 is a valid last step even without a sequence.
int CStigmaMode::EffectLength() const {
    return m_EffectSequence.empty() ? 1 : static_cast<int>(m_EffectSequence.size());
}

// The picture is a vertical strip of equally high cells, and the sequence names the cell for the
// current step. A step past the sequence or a cell number past the strip falls back to cell 0.
void CStigmaMode::DrawEffect(int x, int y) {
    const CBuffer& picture = m_EffectImage.m_Image;
    const int cells = std::max<int>(1, m_EffectImage.m_wFrameCount);
    const int cellH = picture.Height() / cells;
    int cell = 0;
    if (m_wEffectStep < m_EffectSequence.size()) cell = m_EffectSequence[m_wEffectStep];
    if (cell >= cells) cell = 0;
    m_nEffectCell = cell;
    if (cellH > 0)
        AddAlphaBlt(picture, x, m_cbScreen, y, picture.Width(), cellH, 0, cell * cellH, picture, 0, 0);
    // Every second entry is played. With 30 entries the last one drawn is 28, then 30 > 29 wraps
    // to 0; with 31 the step stops at 30, the last entry, which HeroinePhase takes as the end.
    m_wEffectStep = static_cast<uint16_t>(m_wEffectStep + 2);
    if (m_wEffectStep > EffectLength() - 1) m_wEffectStep = 0;
}

// The timeline stands still while the effect plays, as the step counter alone measures its
// progress; at the end it jumps to the given value. An unchanged stage costs a single step.
void CStigmaMode::HeroinePhase(int current, int shown, int end, int effectX, int effectY,
                               void (CStigmaMode::*mark)(CBuffer*)) {
    if (m_anParam[shown] == m_anParam[current]) {
        m_nTimeline = end;
        return;
    }
    // The new mark goes into m_cbBase under the running effect, so it stays on the screen for the
    // cells that follow and for the later phases.
    if (m_wEffectStep == kMarkOfEffectStep) (this->*mark)(&m_cbBase);
    // A fresh copy of the base removes the cell drawn on the step before, which would otherwise
    // add up with the new one.
    CBuffer::CopyRect32(m_cbBase, m_cbScreen, 0, 0, kW, kH, 0, 0);
    DrawEffect(effectX, effectY);
    PresentAll();
    // The effect has played once when its step reaches the last entry or comes round to 0 (a
    // sequence of even length never reaches its last entry by steps of two).
    if (m_wEffectStep == EffectLength() - 1 || m_wEffectStep == 0) {
        m_nEffectCell = 0;
        m_wEffectSeq = 0;
        m_wEffectStep = 0;
        m_nTimeline = end;
    }
}

void CStigmaMode::NesaPhase() {
    HeroinePhase(STIGMA_NESA, STIGMA_NESA_SHOWN, 40, kNesaEffectX, kNesaEffectY, &CStigmaMode::DrawNesaMark);
}
void CStigmaMode::KorinPhase() {
    HeroinePhase(STIGMA_KORIN, STIGMA_KORIN_SHOWN, 70, kKorinEffectX, kKorinEffectY, &CStigmaMode::DrawKorinMark);
}
void CStigmaMode::TalisePhase() {
    HeroinePhase(STIGMA_TALISE, STIGMA_TALISE_SHOWN, 100, kTaliseEffectX, kTaliseEffectY,
                 &CStigmaMode::DrawTaliseMark);
}

void CStigmaMode::TotalPhase() {
    int& p = m_nTimeline;
    if (m_anParam[STIGMA_TOTAL_SHOWN] == m_anParam[STIGMA_TOTAL]) {
        p = 130;
        return;
    }
    // The first step only prepares: the old picture goes to m_cbCompose and the base gets the new
    // gauge. If the timeline entered past 100, the wipe would run between the wrong pictures.
    if (p == 100) {
        CBuffer::CopyRect32(m_cbBase, m_cbCompose, 0, 0, kW, kH, 0, 0);
        DrawTotalGauge(&m_cbBase);
    } else {
        // Step 101 gives 2 * (512 / 30) = 2 * 17 = 34 of 512, and step 115 already gives 2 * 256 =
        // 512. The clamp holds the finished picture from there to step 129.
        const int level = std::clamp(2 * ((p - 100) * 512 / 30), 1, 512);
        const std::span<const uint8_t> mask(m_cbMask.Pixels(), static_cast<size_t>(kW) * kH);
        EffectMaskFade(m_cbScreen, m_cbCompose, m_cbBase, mask, static_cast<float>(level) / 512.0f);
        PresentAll();
    }
    ++p;
}

// The same scheme as TotalPhase, but mixing the whole picture evenly instead of through the mask.
// Without the end of the game the gauge is not on the screen, so the timeline goes straight to its
// end.
void CStigmaMode::DrevanPhase() {
    int& p = m_nTimeline;
    if (m_nGameEnd == 0 || m_anParam[STIGMA_DREVAN_SHOWN] == m_anParam[STIGMA_DREVAN]) {
        p = kStigmaTimelineDone;
        return;
    }
    if (p == 130) {
        CBuffer::CopyRect32(m_cbBase, m_cbCompose, 0, 0, kW, kH, 0, 0);
        DrawDrevanGauge(&m_cbBase);
    } else {
        // Step 131 gives 2 * 8 = 16 of 256 and step 145 reaches 256; the steps up to 159 hold the
        // new gauge before the close button answers.
        const int level = std::clamp(2 * ((p - 130) * 256 / 30), 1, 256);
        EffectMixFade(m_cbScreen, m_cbCompose, m_cbBase, static_cast<float>(level) / 256.0f);
        PresentAll();
    }
    ++p;
}
