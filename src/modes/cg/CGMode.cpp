/*
 * Runs the CG gallery from loading the list to redrawing the story's picture. Exec needs the list
 * and the buffers before Run, and frees both afterwards on every path that got that far. ScanPage
 * turns the current page's groups into per-slot counts, which DrawSlotLabel reads later, so a page
 * change has to rescan before it draws. Init and the key handlers end the screen by clearing
 * m_bRunning, and m_nResult carries the outcome back through Exec.
 */
#include "modes/cg/CGMode.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "graphics/CAntiFont.h"
#include "platform/KeyManager.h"
#include "sound/SoundOpener.h"

using namespace platform;

namespace {
constexpr int kW = 1280, kH = 720;

const GalleryNames kCGNames = {
    "cglist",        "cgm_bk%01d.bmp", "cgm_cp.abm", "cgm%01d%02d.bmp", "cgm_no.abm",
    "cglist.datのファイルデータ取得に失敗しました。",
};
}  // namespace

CCGMode::CCGMode() : CGalleryPage(kCGNames) {}

CCGMode::~CCGMode() { m_Image.Release(); }

int CCGMode::Exec(const SurfaceDesc& screen, const SurfaceDesc& modeBuffer, const SurfaceDesc* prev,
                  CWindow* window, CKeyManager* keys, IWinHookList* hooks) {
    if (!Attach(screen, window, keys, hooks)) return -1;
    CountLists();
    m_nList = 0;
    if (!LoadList()) return -1;
    if (!CreateBuffers(modeBuffer, prev, m_cbAlbumBackup, "Album Backup Surface の作成に失敗しました。")) {
        ReleaseBuffers(m_cbAlbumBackup);
        FreeList();
        return -1;
    }
    {
        // The inner scope ends the pause and the gallery font before the buffers and the list are
        // released.
        StepPause pause(*this);
        ModeFont font(16);
        ShowPrevious();
        Run();
        StopVoice();
    }
    ReleaseBuffers(m_cbAlbumBackup);
    m_Image.Release();
    m_ViewSequence.clear();
    FreeList();
    // The story's picture; its windows come back with the story's next drawing.
    ShowPrevious();
    return m_nResult;
}

// ---- The list

bool CCGMode::LoadList() {
    // A failed read or parse leaves m_List as it was, since the new list is moved in only once
    // complete.
    auto bytes = LoadListBytes(m_nList, kCGListTrailer);
    auto list = bytes ? ParseCGList(*bytes) : std::nullopt;
    if (!list) return false;
    m_List = std::move(*list);
    return true;
}

void CCGMode::FreeList() { m_List = {}; }

// Groups are runs of neighbouring records with equal ids, and g counts runs, not ids: for ids 5,
// 5, 7, g = 1 gives index 2 and g = 2 gives 3, the record count.
size_t CCGMode::FindGroupStart(int g) const {
    int run = -1;
    for (size_t i = 0; i < m_List.entries.size(); ++i) {
        if (i == 0 || m_List.entries[i].group != m_List.entries[i - 1].group) ++run;
        if (run == g) return i;
    }
    return m_List.entries.size();
}

void CCGMode::ScanPage() {
    const int first = m_nPage * kGallerySlots;
    const int last = std::max(0, std::min(first + kGallerySlots, m_List.groupCount));
    m_abSlotOpen.fill(0);
    m_anSlotSeen.fill(0);
    m_anSlotSize.fill(0);
    EnableButtons();
    for (int g = first; g < last; ++g) {
        const size_t k = static_cast<size_t>(g - first);
        const size_t start = FindGroupStart(g);
        // The bounds test must come first: start may equal the record count, and entries[start]
        // would then be out of range.
        for (size_t i = start; i < m_List.entries.size() && m_List.entries[i].group == m_List.entries[start].group; ++i) {
            CGListEntry& e = m_List.entries[i];
            ++m_anSlotSize[k];
            if (IsUnlockedByGlobal(e.name)) {
                e.seen = 1;
                ++m_anSlotSeen[k];
                m_abSlotOpen[k] = 1;
            }
        }
        // Set for every slot that holds a group, even a wholly locked one, and after
        // EnableButtons.
        m_Buttons[kGallerySlot0 + k].word1 = 1;
    }
}

void CCGMode::DrawSlotLabel(int slot, CBuffer& dst) {
    const size_t k = static_cast<size_t>(slot);
    if (!m_abSlotOpen[k]) return;
    char text[32];
    const int len = std::snprintf(text, sizeof text, "%d/%d", m_anSlotSeen[k], m_anSlotSize[k]);
    const ButtonDef& b = m_Buttons[static_cast<size_t>(kGallerySlot0 + slot)];
    // The span below assumes a tightly packed 1280x720 picture of 4 bytes per pixel, so any other
    // buffer is left without a label.
    if (dst.Width() != kW || dst.Height() != kH || dst.Stride() != kW * 4) return;
    // Right-aligned at 9 pixels a character plus a 4 pixel margin: "3/12" starts 40 pixels left of
    // the slot's right edge.
    CAntiFont::DrawString(std::span(dst.Pixels(), static_cast<size_t>(kW) * kH * 4), b.x + b.w - 9 * len - 4, b.y + 2,
                          0xFFFFFF, std::string_view(text, static_cast<size_t>(len)));
}

// ---- The screen

void CCGMode::Init() {
    m_bRunning = 1;
    m_nResult = 0;
    m_nHover = m_nHoverPrev = kNoButton;
    m_nPage = 0;
    m_nPageCount = PageCount();
    ScanPage();
    if (!LoadPagePictures()) {
        m_nResult = -1;
        m_bRunning = 0;
        return;
    }
    FadeToBlack();
    ShowPage();
}

void CCGMode::OnDecide() {
    const int hover = m_nHover;
    if (hover == kNoButton) return;
    if (hover < kGalleryBack) {
        // On false nothing more happens here: no redraw and no wait for the key.
        if (!ChooseTabOrPage(hover)) return;
    } else if (hover == kGalleryBack) {
        PressButton(hover);
        FadeOutPage();
        FadeInReturn();
        m_bRunning = 0;
    } else {
        PressButton(hover);
        DrawButton(hover, nullptr, false);
        PresentAll();
        OpenViewer();
    }
    PresentAll();
    // Waiting for the release keeps one long press from counting as a second decision.
    WaitKeyRelease(KEY_DECIDE);
}

void CCGMode::OnCancel() {
    WaitKeyRelease(KEY_CANCEL);
    FadeOutPage();
    FadeInReturn();
    m_bRunning = 0;
    WaitKeyRelease(KEY_CANCEL);
}
