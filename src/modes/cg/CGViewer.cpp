// The CG viewer: the unlocked pictures of one group, full screen, one after another.
#include <algorithm>
#include <string>

#include "graphics/AbmFormat.h"
#include "graphics/MmxFlag.h"
#include "graphics/engine/EngineBlit.h"
#include "graphics/engine/LoadGraphic.h"
#include "modes/cg/CGMode.h"
#include "platform/Clock.h"
#include "platform/FilePath.h"
#include "platform/KeyManager.h"
#include "platform/ScreenPresenter.h"
#include "platform/Services.h"

using namespace platform;

namespace {
constexpr int kW = 1280, kH = 720;
constexpr int kPanStep = 4;

// The groups whose pictures pan upward.
struct PanUpRange {
    int32_t first, last;
};
constexpr PanUpRange g_CGPanUp[] = {{101, 149}, {201, 218}, {301, 316}, {401, 404}};
}  // namespace

// Both ends of a range count: 149 pans upward, 150 does not.
int CGPanModeOf(int32_t groupId) {
    for (const PanUpRange& r : g_CGPanUp)
        if (groupId >= r.first && groupId <= r.last) return 1;
    return 0;
}

// ---- Geometry

bool CCGMode::IsStrip() const { return m_Image.m_nFormat != ABM_RGB24; }

int CCGMode::CellHeight() const {
    // Cells are stacked from top to bottom, so 2880 rows with 4 cells make 720 each. The floor of
    // 1 keeps a frame count of 0 from dividing by zero.
    const int cells = IsStrip() ? std::max<int>(1, m_Image.m_wFrameCount) : 1;
    return m_Image.m_Image.Height() / cells;
}

// For a 1000-row cell, mode 1 runs from row 280 to 0 and mode 0 from 0 to 280. A cell no taller
// than the screen starts and ends at 0.
int CCGMode::PanStartY() const { return m_nPanMode == 1 ? std::max(0, CellHeight() - kH) : 0; }
int CCGMode::PanEndY() const { return m_nPanMode == 1 ? 0 : std::max(0, CellHeight() - kH); }

void CCGMode::ComposeFrame(int x, int y, int cell) {
    const CBuffer& pic = m_Image.m_Image;
    const int cellH = CellHeight();
    const int w = std::min(kW, pic.Width()), h = std::min(kH, cellH);
    // A picture smaller than the screen is shown in the middle of black.
    const int ox = (kW - w) / 2, oy = (kH - h) / 2;
    // Only a smaller picture leaves a border to blacken: 800x600 is placed at (240, 60).
    if (w < kW || h < kH) CBuffer::FillRect(kW, m_cbAlbumBackup, 0, 0, 0, kH);
    x = std::clamp(x, 0, pic.Width() - w);
    y = std::clamp(y, 0, cellH - h);
    // A strip's cell is drawn over cell 0, its base.
    if (IsStrip()) AlphaBlendOver(pic, m_cbAlbumBackup, ox, oy, w, h, x, cell * cellH + y, pic, x, y);
    else CBuffer::CopyRect32(pic, m_cbAlbumBackup, ox, oy, w, h, x, y);
}

// Ends the whole gallery with -1, not just the viewer, since ViewerLoop and the page share
// m_bRunning.
void CCGMode::EndWithMissingPicture() {
    m_nResult = -1;
    m_bRunning = 0;
}

// ---- The viewer

int CCGMode::OpenViewer() {
    // Keeps the gallery page for the way back: ViewerNext and ViewerClose blend to it, so nothing
    // in between may write to m_cbCompose.
    CBuffer::CopyRect32(m_cbScreen, m_cbCompose, 0, 0, kW, kH, 0, 0);
    ViewerStart();
    ViewerLoop();
    CBuffer::CopyRect32(m_cbCompose, m_cbScreen, 0, 0, kW, kH, 0, 0);
    m_nPanMode = 0;
    ScanPage();
    DrawAllButtons();
    PresentAll();
    return m_nViewState;
}

void CCGMode::ViewerStart() {
    m_nViewIndex = 0;
    m_nViewState = 0;
    m_nViewGroupStart = FindGroupStart(m_nPage * kGallerySlots + (m_nHover - kGallerySlot0));
    if (!LoadViewerImage()) {
        // State 2 means finished, so ViewerLoop returns without entering its loop.
        m_nViewState = 2;
        return;
    }
    FadeToBlack();
    // Set after the load, which has proved the group index valid, and before BlendInNext, which
    // takes its starting row from the mode.
    m_nPanMode = CGPanModeOf(m_List.entries[m_nViewGroupStart].group);
    BlendInNext();
    PanImage();
    Pump();
}

int CCGMode::LoadViewerImage() {
    const auto& entries = m_List.entries;
    if (m_nViewGroupStart >= entries.size()) return 0;
    const int32_t group = entries[m_nViewGroupStart].group;
    size_t i = m_nViewGroupStart + static_cast<size_t>(m_nViewIndex);
    // The index advances together with the entry, so it rests on the picture shown. With entries
    // seen, unseen, seen, the next picture after index 0 is index 2.
    for (;; ++i, ++m_nViewIndex) {
        // Running out of the group is the normal end and sets no error, unlike a file that is
        // missing or cannot be decoded.
        if (i >= entries.size() || entries[i].group != group) return 0;
        if (entries[i].seen) break;
    }
    // A name from the list names a picture, never a path.
    const std::string& name = entries[i].name;
    std::optional<std::vector<std::byte>> file;
    if (IsBareFileName(name)) {
        file = LoadGrpFile(name + ".bmp");
        if (!file) file = LoadGrpFile(name + ".abm");
    }
    if (!file) {
        EndWithMissingPicture();
        return 0;
    }
    m_Image.Release();
    m_ViewSequence.clear();
    if (!m_Image.Decode(std::move(*file), GetProcessMmxFlag()) || !m_Image.m_Image.Is32() || CellHeight() <= 0) {
        m_Image.Release();
        EndWithMissingPicture();
        return 0;
    }
    // The cells of sequence 0, each checked against the picture's cells.
    if (IsStrip() && !m_Image.m_SequenceTable.empty()) {
        if (auto seqs = ReadSequences(std::as_bytes(std::span(m_Image.m_SequenceTable)), 1, std::max<int>(1, m_Image.m_wFrameCount)))
            m_ViewSequence = std::move(seqs->front().frames);
    }
    m_nViewCell = 0;
    m_wViewSeq = 0;
    m_wViewStep = 0;
    return 1;
}

int CCGMode::ViewerLoop() {
    Pump();
    // Also stops when the gallery itself ends, for instance after a missing picture.
    while (m_bRunning && m_nViewState == 0) {
        ViewerTick();
        if (KeyDown(KEY_DECIDE)) ViewerNext();
        else if (KeyDown(KEY_CANCEL)) ViewerClose();
        if (m_bPresentScaled == 1 && m_context.display && m_context.display->Mode() == SCREEN_FULL_SCALED)
            m_context.display->PresentScaled();
        if (!Pump()) break;
    }
    return m_nViewState;
}

void CCGMode::ViewerTick() {
    const uint32_t now = Clock().NowMs();
    if (ElapsedMs(now, m_dwViewTick) < m_dwFrameInterval) return;
    m_dwViewTick = now;
    // Uses the row where the pan came to rest, so a strip goes on playing without the picture
    // jumping.
    DrawImageFrame(0, PanEndY());
    PresentAll();
}

void CCGMode::DrawImageFrame(int x, int y) {
    // Without a sequence there is one step, showing cell 0.
    const size_t steps = m_ViewSequence.empty() ? 1 : m_ViewSequence.size();
    if (m_wViewStep >= steps) m_wViewStep = 0;
    m_nViewCell = m_ViewSequence.empty() ? 0 : m_ViewSequence[m_wViewStep];
    ComposeFrame(x, y, m_nViewCell);
    CBuffer::CopyRect32(m_cbAlbumBackup, m_cbScreen, 0, 0, kW, kH, 0, 0);
    // Wraps to 0 after the last step, so the sequence repeats for as long as the picture is shown.
    m_wViewStep = static_cast<uint16_t>(static_cast<size_t>(m_wViewStep) + 1 >= steps ? 0 : m_wViewStep + 1);
}

void CCGMode::ViewerNext() {
    PresentAll();
    WaitKeyRelease(KEY_DECIDE);
    ++m_nViewIndex;
    if (LoadViewerImage()) {
        BlendInNext();
        PanImage();
        WaitKeyRelease(KEY_DECIDE);
        return;
    }
    // Reached when no further picture could be loaded: the viewer goes through black back to the
    // page.
    FadeToBlack();
    BlendIn(m_cbCompose);
    m_nViewState = 2;
}

void CCGMode::ViewerClose() {
    WaitKeyRelease(KEY_CANCEL);
    FadeToBlack();
    BlendIn(m_cbCompose);
    m_nViewState = 2;
    WaitKeyRelease(KEY_CANCEL);
}

void CCGMode::FadeToBlack() {
    // Each step dims this untouched copy. It overwrites the viewer's frame, so a new frame has to
    // be composed after the fade, as BlendInNext does.
    CBuffer::CopyRect32(m_cbScreen, m_cbAlbumBackup, 0, 0, kW, kH, 0, 0);
    // Seven steps from 224 down to 32; the black fill supplies the final one.
    if (!FadeSteps(224, -32, 7, m_dwFrameInterval, [&](int a) { DrawDimmed(m_cbAlbumBackup, a); })) return;
    FillScreenBlack();
    PresentAll();
}

void CCGMode::BlendIn(const CBuffer& frame) {
    const uint8_t* mul = MulTableOf();
    // The screen is both input and output, so each step builds on the last. The weights end at
    // 224, and the copy below completes the picture.
    if (!FadeSteps(32, 32, 7, m_dwFrameInterval, [&](int a) { BlendThroughTable(frame, m_cbScreen, m_cbScreen, mul, a); }))
        return;
    CBuffer::CopyRect32(frame, m_cbScreen, 0, 0, kW, kH, 0, 0);
    PresentAll();
}

void CCGMode::BlendInNext() {
    m_wViewStep = 0;
    ComposeFrame(0, PanStartY(), 0);
    BlendIn(m_cbAlbumBackup);
}

int CCGMode::PanImage() {
    int y = PanStartY(), steps = 0;
    const int end = PanEndY(), step = m_nPanMode == 1 ? -kPanStep : kPanStep;
    // With effects off the pan is skipped and only its end is drawn.
    if (!EffectsOff()) {
        IClock& clock = Clock();
        while (true) {
            const uint32_t began = clock.NowMs();
            if (!Pump()) return steps;
            // The clamp makes the last step land exactly on the end row even when the distance is
            // no multiple of 4: with 281 rows to cover, 280 is followed by 281. The test against
            // end below depends on this.
            y = std::clamp(y + step, 0, std::max(0, CellHeight() - kH));
            DrawImageFrame(0, y);
            PresentAll();
            ++steps;
            // Keeps pumping while it waits out the frame, and gives up the pan at once when Pump
            // fails.
            while (ElapsedMs(clock.NowMs(), began) < m_dwFrameInterval)
                if (!Pump()) return steps;
            if (y == end || KeyDown(KEY_CTRL)) break;
        }
    }
    // Brings a pan cut short by the control key to its final row, where ViewerTick carries on.
    DrawImageFrame(0, end);
    PresentAll();
    return steps;
}
