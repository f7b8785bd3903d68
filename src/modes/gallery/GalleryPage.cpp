/*
 * Runs the thumbnail page that a gallery screen completes with its own ItemCount, LoadList and
 * ScanPage. Pictures are loaded by list and page number into working buffers, and DrawButton
 * combines them into the visible screen or into a compose buffer that the fades dim step by step.
 * Hover comes from testing the mouse against the button table; the arrow keys move the cursor to a
 * button instead of setting the hover themselves. The list, page, page count and enabled words are
 * shared by drawing, hit testing and key handling, so they must be brought up to date before the
 * page is redrawn.
 */
#include "modes/gallery/GalleryPage.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "graphics/AbmDecode.h"
#include "graphics/MmxFlag.h"
#include "graphics/engine/LoadGraphic.h"
#include "platform/Clock.h"
#include "platform/KeyManager.h"
#include "platform/MessageBox.h"
#include "platform/Services.h"
#include "platform/TextCodec.h"

using namespace platform;

namespace {
constexpr int kW = 1280, kH = 720;
constexpr int kPartsW = 696, kPartsH = 528;
constexpr int kThumbsW = 768, kThumbsH = 432;
constexpr int kLockedW = 256, kLockedH = 144;
constexpr uint32_t kPageFadeMs = 15;

// Returns false so that a bool function can show its message and give up in one statement.
bool Fail(const char* utf8) {
    MessageBox().Show(Utf8ToCp932("メッセージ"), Utf8ToCp932(utf8), MB_OK);
    return false;
}

// A pattern with a single number, like the background's, leaves b unused, which snprintf permits.
// The result is cut at 63 bytes.
std::string Format(const char* pattern, int a, int b = 0) {
    char name[64];
    std::snprintf(name, sizeof name, pattern, a, b);
    return name;
}

// The last two values are the screen-specific words. They start at 0, so a button counts as
// disabled until EnableButtons or the screen's page scan sets its word.
constexpr ButtonDef Chip(int x, int y, int w, int h, int sx, int sy, int hx, int hy, int px, int py, int fx, int fy) {
    return {x, y, w, h, sx, sy, hx, hy, px, py, fx, fy, 0, 0};
}
// All states share one source because a slot shows hover and press by tint strength, not by
// another picture.
constexpr ButtonDef Slot(int x, int y, int sx, int sy) { return {x, y, 256, 144, sx, sy, sx, sy, sx, sy, sx, sy, 0, 0}; }
// Digit n picks a column 48 pixels wide, and the state picks the row. Page 3 therefore takes x
// 144, with y 384 normal, 432 hovered and 480 pressed.
constexpr ButtonDef Page(int x, int y, int n) {
    return Chip(x, y, 48, 48, 48 * n, 384, 48 * n, 432, 48 * n, 480, 48 * n, 384);
}
}  // namespace

// The order is fixed by the kGallery index constants: the drawing, hit test and arrow code tell
// tabs, pages, back and slots apart by index range alone. Some tab rectangles overlap, for
// instance the second and fourth between y 364 and 391; there the lower selectable index gets the
// mouse.
const GalleryButtons kGalleryButtonTable = {{
    Chip(0, 104, 232, 128, 0, 0, 0, 128, 0, 256, 0, 0),
    Chip(0, 264, 232, 128, 232, 0, 232, 128, 232, 256, 232, 0),
    Chip(0, 424, 232, 128, 464, 0, 464, 128, 464, 256, 464, 0),
    Chip(0, 364, 208, 120, 624, 0, 624, 120, 624, 240, 624, 0),
    Chip(0, 484, 208, 120, 832, 0, 832, 120, 832, 240, 832, 0),
    Chip(130, 463, 184, 80, 768, 0, 768, 128, 768, 256, 0, 0),
    Chip(1, 533, 184, 80, 512, 0, 512, 128, 512, 256, 0, 0),
    Chip(577, 465, 184, 80, 504, 0, 504, 104, 504, 208, 392, 144),
    Chip(655, 465, 184, 80, 576, 0, 576, 104, 576, 208, 448, 144),
    Chip(733, 465, 184, 80, 648, 0, 648, 104, 648, 208, 504, 144),
    Page(790, 41, 0), Page(838, 41, 1), Page(886, 41, 2), Page(934, 41, 3), Page(982, 41, 4),
    Page(1030, 41, 5), Page(673, 85, 6), Page(729, 85, 7), Page(784, 85, 8), Page(840, 85, 9),
    Chip(31, 614, 128, 48, 480, 384, 480, 432, 480, 480, 480, 384),
    Slot(240, 132, 0, 0), Slot(530, 132, 256, 0), Slot(820, 132, 512, 0),
    Slot(240, 329, 0, 144), Slot(530, 329, 256, 144), Slot(820, 329, 512, 144),
    Slot(240, 528, 0, 288), Slot(530, 528, 256, 288), Slot(820, 528, 512, 288),
}};

CGalleryPage::CGalleryPage(const GalleryNames& names) : m_names(names) {}

// ---- Exec's parts

void CGalleryPage::CountLists() {
    m_abListFound = FindListFiles(m_names.listPrefix);
    m_nListCount = static_cast<int>(std::count(m_abListFound.begin(), m_abListFound.end(), true));
}

// A file exactly as long as its trailer passes: it is a list without records.
std::optional<std::vector<std::byte>> CGalleryPage::LoadListBytes(int list, size_t trailer) {
    auto bytes = ReadListFile(ListFileName(m_names.listPrefix, list));
    if (bytes && bytes->size() >= trailer) return bytes;
    Fail(m_names.listMissing);
    return std::nullopt;
}

bool CGalleryPage::CreateBuffers(const SurfaceDesc& modeBuffer, const SurfaceDesc* prev, CBuffer& extra,
                                 const char* extraMessage) {
    AttachView(m_cbScreen, m_Screen);
    AttachView(m_cbModeBuffer, modeBuffer);
    CBuffer::CopyRect32(m_cbScreen, m_cbModeBuffer, 0, 0, kW, kH, 0, 0);
    // The fallback also covers a previous screen that cannot be attached. The mode buffer has just
    // received the screen's pixels, so the return picture is then the screen as it was at entry.
    if (!prev || !AttachView(m_cbPrev, *prev)) AttachView(m_cbPrev, modeBuffer);
    const int* mmx = GetProcessMmxFlag();
    struct Want {
        CBuffer& buffer;
        int w, h;
        const char* message;
    };
    // Creation stops at the first failure, and the buffers made before it are left for
    // ReleaseBuffers.
    const Want wants[] = {
        {m_cbBack, kW, kH, "Back Surface の作成に失敗しました。"},
        {m_cbChip, kPartsW, kPartsH, "Chip Surface の作成に失敗しました。"},
        {m_cbThumbs, kThumbsW, kThumbsH, "CGボタン Surface の作成に失敗しました。"},
        {m_cbLocked, kLockedW, kLockedH, "CGボタン（非選択）Surface の作成に失敗しました。"},
        {m_cbCompose, kW, kH, "Backup Surface の作成に失敗しました。"},
        {extra, kW, kH, extraMessage},
    };
    for (const Want& w : wants)
        if (w.buffer.Create(CBuffer::kKindHeap, w.w, w.h, mmx) != CBuffer::kOk) return Fail(w.message);
    return true;
}

// Takes the same extra buffer that CreateBuffers was given. The views of the screen, the mode
// buffer and the previous picture are not released here.
void CGalleryPage::ReleaseBuffers(CBuffer& extra) {
    for (CBuffer* b : {&m_cbBack, &m_cbChip, &m_cbThumbs, &m_cbLocked, &m_cbCompose, &extra}) b->Release();
}

void CGalleryPage::ShowPrevious() {
    CBuffer::CopyRect32(m_cbPrev, m_cbScreen, 0, 0, kW, kH, 0, 0);
    PresentAll();
}

// ---- Pictures

bool CGalleryPage::LoadBackground() { return LoadBmpToBuffer(Format(m_names.backPicture, m_nList), m_cbBack) != 0; }

bool CGalleryPage::LoadParts() {
    auto file = LoadGrpFile(m_names.partsPicture);
    return file && DecodeAbm(*file, m_cbChip) != 0;
}

// The name depends on list and page, the background's on the list alone, so a page change reloads
// only this picture.
bool CGalleryPage::LoadThumbs() {
    return LoadBmpToBuffer(Format(m_names.thumbPicture, m_nList, m_nPage), m_cbThumbs) != 0;
}

bool CGalleryPage::LoadLocked() { return LoadAbmToBuffer(m_names.lockedPicture, m_cbLocked) != 0; }

bool CGalleryPage::LoadPagePictures() { return LoadBackground() && LoadParts() && LoadThumbs() && LoadLocked(); }

// ---- The page

bool CGalleryPage::SlotHoldsItem(int slot) const { return m_nPage * kGallerySlots + slot < ItemCount(); }

bool CGalleryPage::TabSelectable(int tab) const {
    // A list that is missing has no tab to choose (its number would open nothing).
    return m_nListCount >= 2 && tab < m_nListCount && m_abListFound[static_cast<size_t>(tab)];
}

// A single page gets no button. With 19 items PageCount gives (19 + 8) / 9 = 3, so buttons 0 to 2
// can be chosen.
bool CGalleryPage::PageSelectable(int page) const { return m_nPageCount >= 2 && page < m_nPageCount; }

// ArrowTarget and MoveByArrow read these words, while TabSelectable and PageSelectable decide what
// is drawn and hit. The slots are cleared here, so a page scan has to follow, or no arrow key can
// reach them.
void CGalleryPage::EnableButtons() {
    for (int i = 0; i < 10; ++i) {
        m_Buttons[static_cast<size_t>(kGalleryTab0 + i)].word1 = i < m_nListCount ? 1 : 0;
        m_Buttons[static_cast<size_t>(kGalleryPage0 + i)].word1 = i < m_nPageCount ? 1 : 0;
    }
    m_Buttons[kGalleryBack].word1 = 1;
    for (int k = 0; k < kGallerySlots; ++k) m_Buttons[static_cast<size_t>(kGallerySlot0 + k)].word1 = 0;
}

// Takes the first hit in table order. The previous hover is only compared, not updated: Frame
// still needs it to redraw the button that was left.
bool CGalleryPage::HitTest() {
    m_nHover = kNoButton;
    for (int i = 0; i < kGalleryButtonCount; ++i) {
        if (i < kGalleryPage0 && !TabSelectable(i - kGalleryTab0)) continue;
        if (i >= kGalleryPage0 && i < kGalleryBack && !PageSelectable(i - kGalleryPage0)) continue;
        if (i >= kGallerySlot0 && !SlotHoldsItem(i - kGallerySlot0)) continue;
        const ButtonDef& b = m_Buttons[static_cast<size_t>(i)];
        // The span holds one button, so index 0 means that this button was hit.
        if (HitTestButtons(std::span(&b, 1), m_ptMouse) == 0) {
            m_nHover = i;
            break;
        }
    }
    return m_nHover != m_nHoverPrev;
}

void CGalleryPage::DrawChipButton(int index, CBuffer& dst, bool pressed) {
    const ButtonDef& b = m_Buttons[static_cast<size_t>(index)];
    // The background goes down first because the parts are alpha blended; without it each redraw
    // would blend over the last state. The pressed source is used only while the button is also
    // the hovered one.
    CBuffer::CopyRect32(m_cbBack, dst, b.x, b.y, b.w, b.h, b.x, b.y);
    const bool hover = index == m_nHover;
    const int sx = !hover ? b.normalX : pressed ? b.pressedX : b.hoverX;
    const int sy = !hover ? b.normalY : pressed ? b.pressedY : b.hoverY;
    // The blit keeps the source rectangle inside the parts image: a source lying (partly)
    // outside it draws only what is there.
    CBuffer::AlphaBlt32(dst, b.x, b.y, b.w, b.h, m_cbChip, sx, sy);
}

void CGalleryPage::DrawButton(int index, CBuffer* target, bool pressed) {
    // This also absorbs kNoButton, which Frame passes when the mouse enters from, or leaves to,
    // empty space.
    if (index < 0 || index >= kGalleryButtonCount) return;
    CBuffer& dst = target ? *target : m_cbScreen;
    const ButtonDef& b = m_Buttons[static_cast<size_t>(index)];
    if (index == kGalleryBack) {
        DrawChipButton(index, dst, pressed);
    } else if (index >= kGalleryPage0 && index < kGalleryBack) {
        const int page = index - kGalleryPage0;
        if (!PageSelectable(page)) return;
        DrawChipButton(index, dst, pressed);
        if (page == m_nPage) DrawButtonSelected(dst, b, m_cbBack, m_cbChip);
    } else if (index < kGalleryPage0) {
        const int tab = index - kGalleryTab0;
        if (!TabSelectable(tab)) return;
        DrawChipButton(index, dst, pressed);
        if (tab == m_nList) DrawButtonSelected(dst, b, m_cbBack, m_cbChip);
    } else {
        const int slot = index - kGallerySlot0;
        // The background is restored before the test for an item, so a slot left empty on a
        // shorter page loses its old thumbnail.
        CBuffer::CopyRect32(m_cbBack, dst, b.x, b.y, b.w, b.h, b.x, b.y);
        if (!SlotHoldsItem(slot)) return;
        const bool hover = index == m_nHover;
        // The value moves to the top byte, so 0x40 becomes 0x40000000. It is unsigned because 0x80
        // shifted by 24 does not fit a signed int.
        const uint32_t strength = !hover ? 0x80 : pressed ? 0 : 0x40;
        if (m_abSlotOpen[static_cast<size_t>(slot)]) {
            CBuffer::TintBltClipped(strength << 24, b.w, b.h, dst, b.x, b.y, m_cbThumbs, b.normalX, b.normalY, m_bThumbBlend);
            DrawSlotLabel(slot, dst);
        } else {
            // The locked picture is the size of one slot, so every locked slot reads it from 0, 0.
            CBuffer::TintBltClipped(strength << 24, b.w, b.h, dst, b.x, b.y, m_cbLocked, 0, 0, 1);
        }
    }
}

void CGalleryPage::DrawAllButtons() {
    for (int i = 0; i < kGalleryButtonCount; ++i) DrawButton(i, nullptr, false);
}

void CGalleryPage::ComposePage(CBuffer& dst) {
    CBuffer::CopyRect32(m_cbBack, dst, 0, 0, kW, kH, 0, 0);
    for (int i = 0; i < kGalleryButtonCount; ++i) DrawButton(i, &dst, false);
}

void CGalleryPage::ShowPage() {
    ComposePage(m_cbCompose);
    // The levels run 32, 64 and so on to 224, short of the full picture, hence the plain copy
    // afterwards. With the effects off only that copy happens; after a failed pump nothing more is
    // drawn.
    if (!FadeSteps(32, 32, 7, kPageFadeMs, [&](int a) { DrawDimmed(m_cbCompose, a); })) return;
    CBuffer::CopyRect32(m_cbCompose, m_cbScreen, 0, 0, kW, kH, 0, 0);
    PresentAll();
}

void CGalleryPage::RedrawPage() {
    ComposePage(m_cbScreen);
    PresentAll();
}

void CGalleryPage::FadeOutPage() {
    // DrawDimmed writes to the screen, so the steps need an untouched source. Dimming the screen
    // from itself would multiply each level onto the one before.
    CBuffer::CopyRect32(m_cbScreen, m_cbCompose, 0, 0, kW, kH, 0, 0);
    if (!FadeSteps(224, -32, 7, kPageFadeMs, [&](int a) { DrawDimmed(m_cbCompose, a); })) return;
    FillScreenBlack();
    PresentAll();
}

void CGalleryPage::FadeInReturn() {
    // The last level is 224, so the undimmed picture is not drawn here; ShowPrevious does that.
    FadeSteps(32, 32, 7, kPageFadeMs, [&](int a) { DrawDimmed(m_cbPrev, a); });
}

void CGalleryPage::PressButton(int index) {
    DrawButton(index, nullptr, true);
    PresentAll();
    // Waiting for the release keeps one press from being taken as a second choice.
    WaitKeyRelease(KEY_DECIDE);
}

// Accepts tab and page indices only: anything from kGalleryPage0 up is taken as a page number, so
// back and the slots must be handled before this call.
bool CGalleryPage::ChooseTabOrPage(int index) {
    if (index < kGalleryPage0) {
        const int tab = index - kGalleryTab0;
        if (tab == m_nList) return false;
        PressButton(index);
        const int previous = m_nList;
        // LoadList reads m_nList, so the new number is set before the call and put back if it
        // fails.
        m_nList = tab;
        if (!LoadList()) {
            // The list went missing since it was counted: the shown list stays, its tab goes.
            m_nList = previous;
            m_abListFound[static_cast<size_t>(tab)] = false;
            DrawAllButtons();
            return true;
        }
        // The order matters: the page count comes from the newly loaded list, and the scan and the
        // thumbnail's file name both depend on the page being 0 already.
        m_nPage = 0;
        m_nPageCount = PageCount();
        ScanPage();
        if (!LoadBackground() || !LoadThumbs()) {
            m_nResult = -1;
            m_bRunning = 0;
            return false;
        }
        // The new list may have fewer pages, and DrawButton paints nothing for a button that
        // cannot be chosen. Starting again from the background removes the old ones.
        RedrawPage();
        return true;
    }
    PressButton(index);
    m_nPage = index - kGalleryPage0;
    ScanPage();
    if (!LoadThumbs()) {
        m_nResult = -1;
        m_bRunning = 0;
        return false;
    }
    // The buttons alone suffice here, since the background is unchanged and each slot restores its
    // own part of it.
    DrawAllButtons();
    return true;
}

bool CGalleryPage::FadeSteps(int first, int step, int count, uint32_t interval, const std::function<void(int)>& draw) {
    if (EffectsOff()) return true;
    IClock& clock = Clock();
    for (int i = 0; i < count; ++i) {
        // The time is taken before pumping and drawing, so both count towards the interval. Seven
        // steps of 15 ms last at least 105 ms.
        const uint32_t began = clock.NowMs();
        if (!Pump()) return false;
        draw(first + step * i);
        PresentAll();
        while (ElapsedMs(clock.NowMs(), began) < interval)
            if (!Pump()) return false;
        // Ctrl is looked at after the step, so at least one level is shown. The result is still
        // true, and the caller goes on to its final picture.
        if (KeyDown(KEY_CTRL)) break;
    }
    return true;
}

void CGalleryPage::DrawDimmed(const CBuffer& src, int a) { MultiplyThroughTable(src, m_cbScreen, MulTableOf(), a); }

void CGalleryPage::FillScreenBlack() { CBuffer::FillRect(kW, m_cbScreen, 0, 0, 0, kH); }

// ---- Hover and the arrow keys

void CGalleryPage::Frame() {
    if (!HitTest()) return;
    // HitTest has already changed m_nHover, so the button that was left is drawn in its normal
    // state, then the new one as hovered.
    DrawButton(m_nHoverPrev, nullptr, false);
    DrawButton(m_nHover, nullptr, false);
    m_nHoverPrev = m_nHover;
    PresentAll();
}

// Only proposes a target; MoveByArrow drops one whose enabled word is not 1. With nothing hovered,
// every arrow leads to the first slot.
int CGalleryPage::ArrowTarget(int arrow) const {
    auto enabled = [&](int i) { return m_Buttons[static_cast<size_t>(i)].word1 == 1; };
    const int from = m_nHover;
    if (from == kNoButton) return kGallerySlot0;
    if (from < kGalleryPage0) {
        const int tab = from - kGalleryTab0;
        switch (arrow) {
            case kArrowUp: return tab == 0 ? kNoButton : from - 1;
            case kArrowDown: return tab == m_nListCount - 1 ? kGalleryBack : from + 1;
            case kArrowRight: return kGallerySlot0;
            default: return kNoButton;
        }
    }
    if (from < kGalleryBack) {
        const int page = from - kGalleryPage0;
        switch (arrow) {
            case kArrowDown: return kGallerySlot0;
            case kArrowLeft: return page == 0 ? kNoButton : from - 1;
            case kArrowRight: return page == m_nPageCount - 1 ? kNoButton : from + 1;
            default: return kNoButton;
        }
    }
    if (from == kGalleryBack) {
        if (arrow == kArrowRight) return kGallerySlot0;
        // Up from back tries the left column from the bottom row to the top and takes the first
        // enabled slot.
        if (arrow == kArrowUp)
            for (int i : {kGallerySlot0 + 6, kGallerySlot0 + 3, kGallerySlot0})
                if (enabled(i)) return i;
        return kNoButton;
    }
    // Index 28 gives k = 7, which is row 2, column 1.
    const int k = from - kGallerySlot0, row = k / 3, col = k % 3;
    switch (arrow) {
        case kArrowUp:
            if (row > 0) return from - 3;
            return m_nPageCount >= 2 ? kGalleryPage0 + m_nPage : kNoButton;
        // From the bottom row, or when the slot below is disabled, Down goes to back.
        case kArrowDown: return row < 2 && enabled(from + 3) ? from + 3 : kGalleryBack;
        case kArrowLeft: return col == 0 ? kNoButton : from - 1;
        default: return col == 2 ? kNoButton : from + 1;
    }
}

void CGalleryPage::MoveByArrow(uint32_t key, int arrow) {
    WaitKeyRelease(key);
    const int to = ArrowTarget(arrow);
    // kNoButton must be ruled out first, as it lies beyond the end of the button array.
    if (to != kNoButton && m_Buttons[static_cast<size_t>(to)].word1 == 1)
        SetCursorVirtualPos(ButtonCentre(m_Buttons[static_cast<size_t>(to)]));
    WaitKeyRelease(key);
}

void CGalleryPage::OnUp() { MoveByArrow(KEY_UP, kArrowUp); }
void CGalleryPage::OnDown() { MoveByArrow(KEY_DOWN, kArrowDown); }
void CGalleryPage::OnLeft() { MoveByArrow(KEY_LEFT, kArrowLeft); }
void CGalleryPage::OnRight() { MoveByArrow(KEY_RIGHT, kArrowRight); }
