// The heroine-parameter screen: its variables, its run and its timeline.
#include "modes/stigma/StigmaMode.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "graphics/AbmFormat.h"
#include "graphics/MmxFlag.h"
#include "graphics/engine/LoadGraphic.h"
#include "platform/Clock.h"
#include "platform/KeyManager.h"
#include "platform/MessageBox.h"
#include "platform/Services.h"
#include "platform/TextCodec.h"
#include "story/script/ScriptModes.h"
#include "story/script/ScriptNode.h"
#include "story/script/ScriptContext.h"
#include "story/script/ScriptTables.h"

using namespace platform;

// Runs a full-screen display of stage values that are read from script variables and written back
// afterwards. Exec attaches the buffers, calls Run and then stores the stages; Init reads them and
// may refuse to open. Frame moves through three states: opening, timeline, closing. While the
// timeline runs, Tick paces Step, which hands the shared position m_nTimeline to one phase after
// another, and the key handlers request the end by setting m_nFrameState to 2. The table below is
// addressed by the StigmaParam indices, so its order must match them.
const char* const g_StigmaVarNames[kStigmaVarCount] = {
    "iNesa_00",     "iNesa_01",      "iNesa_02",      "iNesa_03",      "iNesa_04",      "iNesa_05",
    "iNesa_prm",    "iNesa_prm_o",   "iKorin_00",     "iKorin_01",     "iKorin_02",     "iKorin_03",
    "iKorin_04",    "iKorin_05",     "iKorin_prm",    "iKorin_prm_o",  "iTalise_00",    "iTalise_01",
    "iTalise_02",   "iTalise_03",    "iTalise_04",    "iTalise_05",    "iTalise_prm",   "iTalise_prm_o",
    "iWrenna_prm",  "iWrenna_prm_o", "iDrevan_00",    "iDrevan_prm",   "iDrevan_prm_o", "iStigma_State",
    "iGameEnd",     "aa_sys05",      "aa_sys06",      "aa_sys07",
};

namespace {

constexpr int kW = 1280, kH = 720;

// The integer script variable of that name; nullopt when there is none.
ScriptNode* IntVariable(std::string_view name) {
    ScriptNode* v = g_ScriptRoot.m_pVars.Find(name);
    // A variable of another type is treated like a missing one, so it reads 0 and is not written.
    return v && v->m_cType == ST_INT ? v : nullptr;
}

int32_t ReadInt(std::string_view name) {
    const ScriptNode* v = IntVariable(name);
    return v ? v->GetInt() : 0;
}

// Adds the five entries from first on: Sum(p, 1) takes 1 to 5, leaving out entry 0, the "_00"
// variable.
int32_t Sum(const std::array<int32_t, kStigmaParamCount>& p, int first) {
    int32_t s = 0;
    for (int i = first; i < first + 5; ++i) s += p[i];
    return s;
}

}  // namespace

int CStigmaMode::Exec(const SurfaceDesc& screen, const SurfaceDesc& modeBuffer, const SurfaceDesc* prev,
                      CWindow* window, CKeyManager* keys, int kind, IWinHookList* hooks) {
    if (!Attach(screen, window, keys, hooks)) return -1;
    m_hMsgWnd = window;
    // Has to be set before Run, because Init, ReadParams and Frame all branch on it.
    m_nKind = kind;
    AttachView(m_cbScreen, m_Screen);
    AttachView(m_cbModeBuffer, modeBuffer);
    CBuffer::CopyRect32(m_cbScreen, m_cbModeBuffer, 0, 0, kW, kH, 0, 0);
    if (prev) AttachView(m_cbPrev, *prev);
    if (!CreateBuffers()) {
        ReleaseBuffers();
        m_nResult = -1;
        return -1;
    }
    {
        // The inner block ends the pause and the font before the buffers are released.
        StepPause pause(*this);
        ModeFont font(24);
        // Without a prev picture m_cbPrev was not attached in this call, so this test also covers
        // the null case.
        if (m_cbPrev.Is32()) {
            CBuffer::CopyRect32(m_cbPrev, m_cbScreen, 0, 0, kW, kH, 0, 0);
            PresentAll();
        }
        Run();
        // Written back also when the screen did not open.
        StoreParams();
        // A skip that Ctrl held ends with the screen when Ctrl was let go inside it: the story
        // would otherwise skip on until its next frame saw the key up.
        if (g_nSkipState == SKIP_CTRL && !KeyDown(KEY_CTRL)) g_nSkipState = SKIP_NORMAL;
    }
    ReleaseBuffers();
    // The opening copy with its two buffers swapped: the screen gets back the picture it had
    // before the run.
    CBuffer::CopyRect32(m_cbModeBuffer, m_cbScreen, 0, 0, kW, kH, 0, 0);
    PresentAll();
    m_cbScreen.Release();
    m_cbModeBuffer.Release();
    m_cbPrev.Release();
    return m_nResult;
}

bool CStigmaMode::CreateBuffers() {
    const struct {
        CBuffer* buffer;
        int w, h;
        const char* name;
    } buffers[] = {
        {&m_cbBack, kW, kH, "Back Surface"},  {&m_cbChip, 1664, 456, "Chip Surface"},
        {&m_cbMask, kW, kH, "Mask Surface"},  {&m_cbBase, kW, kH, "Base Surface"},
        {&m_cbCompose, kW, kH, "Backup Surface"},
    };
    for (const auto& b : buffers) {
        // Stops at the first buffer that fails. Those already made stay allocated until Exec calls
        // ReleaseBuffers on the failure path.
        if (b.buffer->Create(CBuffer::kKindHeap, b.w, b.h, GetProcessMmxFlag()) == CBuffer::kOk) continue;
        MessageBox().Show(Utf8ToCp932("メッセージ"), std::string(b.name) + Utf8ToCp932(" の作成に失敗しました。"), MB_OK);
        return false;
    }
    return true;
}

void CStigmaMode::ReleaseBuffers() {
    for (CBuffer* b : {&m_cbBack, &m_cbChip, &m_cbMask, &m_cbBase, &m_cbCompose}) b->Release();
    m_EffectImage.Release();
    m_EffectSequence.clear();
}

// The source offsets passed in are ignored: the source position is the same as the destination
// position.
void CStigmaMode::Present(int x, int y, int w, int h, int, int) { IProgMode::Present(x, y, w, h, x, y); }

// For kinds 1 and 2 the stages are derived in place, which relies on ascending order: entries 1 to
// 5 are read before entry 6 sums them, and the total at 24 needs 6, 14 and 22 finished. With sums
// of 3, 2 and 4 the total becomes 9. Drevan's stage at 27 copies entry 26. The "_prm_o" entries
// still come from the script, so Init can compare old with new.
void CStigmaMode::ReadParams() {
    const bool computed = m_nKind == 1 || m_nKind == 2;
    for (int i = 0; i < kStigmaParamCount; ++i) {
        if (computed) {
            switch (i) {
                case STIGMA_NESA: m_anParam[i] = Sum(m_anParam, 1); continue;
                case STIGMA_KORIN: m_anParam[i] = Sum(m_anParam, 9); continue;
                case STIGMA_TALISE: m_anParam[i] = Sum(m_anParam, 17); continue;
                case STIGMA_TOTAL:
                    m_anParam[i] = m_anParam[STIGMA_NESA] + m_anParam[STIGMA_KORIN] + m_anParam[STIGMA_TALISE];
                    continue;
                case STIGMA_DREVAN: m_anParam[i] = m_anParam[STIGMA_DREVAN_POINTS]; continue;
                default: break;
            }
        }
        // A variable that does not exist counts 0, whatever an earlier run read.
        m_anParam[i] = ReadInt(g_StigmaVarNames[i]);
    }
}

// Each stage value goes into both its current and its last-shown variable. After a total of 9 both
// hold 9, so a later kind 1 run with unchanged values finds no difference and does not open.
void CStigmaMode::StoreParams() {
    for (int stage : {STIGMA_NESA, STIGMA_KORIN, STIGMA_TALISE, STIGMA_TOTAL, STIGMA_DREVAN}) {
        const int shown = stage == STIGMA_DREVAN ? STIGMA_DREVAN_SHOWN : stage + 1;
        for (int entry : {stage, shown})
            if (ScriptNode* v = IntVariable(g_StigmaVarNames[entry])) v->SetInt(m_anParam[stage]);
    }
}

void CStigmaMode::Init() {
    m_bRunning = 1;
    m_nResult = 0;
    m_nHover = m_nHoverPrev = kNoButton;
    m_nFrameState = 0;
    ReadParams();
    // ReadParams must have run by now. A change in a single heroine's stage that leaves the total
    // equal does not open the screen.
    if (m_nKind == 1 && m_anParam[STIGMA_TOTAL] == m_anParam[STIGMA_TOTAL_SHOWN] &&
        m_anParam[STIGMA_DREVAN] == m_anParam[STIGMA_DREVAN_SHOWN]) {
        m_nResult = -1;
        m_bRunning = 0;
        return;
    }
    // Read separately because ReadParams stops at entry 29, and needed before LoadPictures, which
    // picks the background by it.
    m_nGameEnd = ReadInt(g_StigmaVarNames[STIGMA_GAME_END]);
    if (!LoadPictures()) {
        m_nResult = -1;
        m_bRunning = 0;
        return;
    }
    m_nEffectCell = 0;
    m_wEffectSeq = 0;
    m_wEffectStep = 0;
    m_dwLastStep = Clock().NowMs();
}

bool CStigmaMode::LoadPictures() {
    const std::string back = m_nGameEnd != 0 ? "sti_bk01.bmp" : "sti_bk00.bmp";
    if (!LoadBmpToBuffer(back, m_cbBack)) {
        ShowGraphicOpenError(back);
        return false;
    }
    if (!LoadAbmToBuffer(kChipPicture, m_cbChip)) {
        ShowGraphicOpenError(kChipPicture);
        return false;
    }
    // The mask: the file's bytes from offset 54 on, one a pixel, as they are.
    const auto mask = LoadGrpFile(kMaskPicture);
    // The size check keeps the subtraction below from wrapping around on a file shorter than the
    // offset.
    if (!mask || mask->size() < kAbmPaletteOffset) {
        ShowGraphicOpenError(kMaskPicture);
        return false;
    }
    const size_t plane = static_cast<size_t>(kW) * kH;
    // At most 1280 x 720 = 921,600 bytes are copied. A longer file is cut off, and a shorter one
    // leaves the rest of the buffer as it was.
    const size_t n = std::min(plane, mask->size() - kAbmPaletteOffset);
    std::memcpy(m_cbMask.Pixels(), mask->data() + kAbmPaletteOffset, n);
    auto effect = LoadGrpFile(kEffectPicture);
    if (!effect || !m_EffectImage.Decode(std::move(*effect), GetProcessMmxFlag()) || !m_EffectImage.m_Image.Is32()) {
        ShowGraphicOpenError(kEffectPicture);
        return false;
    }
    // Emptied first, so that a missing, unreadable or empty sequence table leaves no cells from an
    // earlier load. None of these cases fails the load.
    m_EffectSequence.clear();
    if (!m_EffectImage.m_SequenceTable.empty()) {
        const auto table = std::as_bytes(std::span(m_EffectImage.m_SequenceTable));
        if (auto seqs = ReadSequences(table, 1, m_EffectImage.m_wFrameCount); seqs && !seqs->empty())
            m_EffectSequence = (*seqs)[0].frames;
    }
    return true;
}

// State 0 lasts one call and starts the timeline at 0. Any state other than 0 and 1 draws the
// closing and ends the run, so a handler that sets 2 takes effect on the next call.
void CStigmaMode::Frame() {
    switch (m_nFrameState) {
        case 0:
            if (m_nKind == 0)
                ShowStatic();
            else
                ShowFadeIn();
            m_nFrameState = 1;
            m_nTimeline = 0;
            break;
        case 1: Tick(); break;
        default:
            if (m_nKind == 0)
                ShowStatic();
            else
                FadeOut();
            m_bRunning = 0;
            break;
    }
}

void CStigmaMode::Tick() {
    const uint32_t now = Clock().NowMs();
    // The comparison is strict, so a step needs at least 34 ms. Lost time is not caught up: after
    // a 100 ms delay one step is made and counting restarts from now.
    if (ElapsedMs(now, m_dwLastStep) > kStigmaStepMs) {
        m_dwLastStep = now;
        UpdateHover();
        Step();
    } else {
        UpdateHover();
    }
}

void CStigmaMode::Step() {
    // A reference to the member, so the clamp at the end also limits whatever position a phase has
    // left behind.
    int& p = m_nTimeline;
    // The first ten steps only count, a pause of about a third of a second before the first phase.
    // From 160 on no branch applies and the position stays put.
    if (p < 10)
        ++p;
    else if (p < 40)
        NesaPhase();
    else if (p < 70)
        KorinPhase();
    else if (p < 100)
        TalisePhase();
    else if (p < 130)
        TotalPhase();
    else if (p < 160)
        DrevanPhase();
    p = std::clamp(p, 0, kStigmaTimelineEnd);
}

void CStigmaMode::OnDecide() {
    // Until the timeline reaches 160 the key is ignored here, without waiting for its release.
    if (m_nTimeline < kStigmaTimelineDone) return;
    if (m_nHover == kStigmaCloseButton) {
        DrawButton(kStigmaCloseButton, nullptr, true);
        PresentAll();
        // The pressed picture stays up until the key is let go; only then is closing requested.
        WaitKeyRelease(KEY_DECIDE);
        m_nFrameState = 2;
    }
    PresentAll();
    WaitKeyRelease(KEY_DECIDE);
}

// Unlike OnDecide this works at any point of the timeline. Exec still stores the stages
// afterwards, so an animation cut short counts as shown.
void CStigmaMode::OnCancel() {
    WaitKeyRelease(KEY_CANCEL);
    m_nFrameState = 2;
    WaitKeyRelease(KEY_CANCEL);
}

void CStigmaMode::OnUp() { WaitKeyRelease(KEY_UP); }
void CStigmaMode::OnDown() { WaitKeyRelease(KEY_DOWN); }
void CStigmaMode::OnLeft() { WaitKeyRelease(KEY_LEFT); }
void CStigmaMode::OnRight() { WaitKeyRelease(KEY_RIGHT); }
