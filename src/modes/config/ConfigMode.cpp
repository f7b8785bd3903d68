/*
 * Runs a modal settings screen of two pages, from the first picture to the return to the story
 * screen. Exec saves the screen, lets the inherited Run loop work, then restores the picture and
 * hands over font and opacity. HitTest keeps track of the hovered item, and OnDecide changes that
 * item's state in m_Items and calls DrawOrApplyItem, which paints it and passes it on to
 * ApplyItem. SetupPage goes the other way, turning the settings into item states, so it has to run
 * before a page is drawn after a reset or a change of page.
 */
#include "modes/config/ConfigMode.h"

#include <algorithm>
#include <cstring>

#include "graphics/CAntiFont.h"
#include "graphics/MmxFlag.h"
#include "modes/config/FontList.h"
#include "platform/KeyManager.h"
#include "platform/MessageBox.h"
#include "platform/Msg.h"
#include "platform/ScreenPresenter.h"
#include "platform/Services.h"
#include "platform/TextCodec.h"
#include "platform/Window.h"
#include "sound/SoundOpener.h"

using namespace platform;

namespace {

constexpr int kW = 1280, kH = 720;
constexpr int kPartsW = 584, kPartsH = 384;
constexpr int kWindowW = 1280, kWindowH = 288;
constexpr int kR = CConfigMode::kSliderRange;

int Fail(const char* utf8) {
    MessageBox().Show(Utf8ToCp932("メッセージ"), Utf8ToCp932(utf8), MB_OK);
    return -1;
}

// Radio buttons and switches with the common pictures; the sliders' knobs.
constexpr ButtonDef Radio(int x, int y) { return {x, y, 48, 48, 344, 192, 392, 192, 440, 192, 488, 192, 0, 0}; }
constexpr ButtonDef Switch(int x, int y) { return {x, y, 48, 48, 344, 240, 392, 240, 440, 240, 392, 240, 0, 0}; }
constexpr ButtonDef Slider(int x, int y, int backwards) {
    return {x, y, 16, 40, 536, 192, 552, 192, 568, 192, kR, 0, 0, backwards};
}
constexpr ButtonDef Reset() { return {329, 652, 216, 64, 0, 192, 0, 256, 0, 320, 0, 192, 0, 0}; }
constexpr ButtonDef Back() { return {790, 652, 128, 64, 216, 192, 216, 256, 216, 320, 216, 192, 0, 0}; }

// The radio groups as first and last item.
struct Group {
    int first, last;
};
constexpr Group kGroups[] = {{2, 3}, {4, 5}, {6, 7}, {8, 11}, {16, 17}, {18, 19}, {30, 31}, {32, 33}, {34, 35}};

Group GroupOf(int item) {
    for (const Group& g : kGroups)
        if (item >= g.first && item <= g.last) return g;
    // An item outside the groups forms a group of its own, so SelectRadio touches just that entry.
    return {item, item};
}

}  // namespace

// The place of an entry is its item number, which KindOf, PageOf, kGroups and ApplyItem rely on;
// an entry inserted or moved has to be followed in all of them. Items 22 and 23 come again as 42
// and 43, one pair for each page.
const std::array<ButtonDef, CConfigMode::kItemCount> CConfigMode::kItemTable = {{
    {32, 27, 232, 64, 0, 0, 0, 64, 0, 128, 0, 0, 0, 0},
    {1016, 27, 232, 64, 232, 0, 232, 64, 232, 128, 232, 0, 0, 0},
    Radio(128, 154), Radio(338, 154),
    Radio(175, 249), Radio(385, 249),
    Radio(788, 249), Radio(998, 249),
    Radio(97, 342), Radio(236, 342), Radio(368, 342), Radio(482, 342),
    Slider(174, 442, 1),
    {182, 538, 330, 40, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
    {109, 532, 40, 40, 344, 288, 384, 288, 424, 288, 344, 288, 0, 0},
    {533, 532, 40, 40, 344, 328, 384, 328, 424, 328, 344, 328, 0, 0},
    Radio(998, 342), Radio(788, 342),
    Radio(765, 154), Radio(975, 154),
    {754, 448, 372, 80, 465, 623, 479, 93, 0, 0, 0, 0, 0, 0},
    Slider(787, 539, 0),
    Reset(), Back(),
    Slider(196, 154, 1), Switch(93, 148),
    Slider(196, 249, 1), Switch(93, 245),
    Slider(196, 343, 1), Switch(93, 340),
    Radio(119, 437), Radio(347, 437),
    Radio(56, 531), Radio(147, 531),
    Radio(329, 531), Radio(420, 531),
    Slider(883, 154, 1), Switch(808, 148),
    Slider(883, 249, 1), Switch(808, 245),
    Slider(883, 343, 1), Switch(808, 340),
    Reset(), Back(),
}};

// Numbers not listed count as radio buttons, so a new item of another kind needs its own case.
CConfigMode::Kind CConfigMode::KindOf(int item) {
    switch (item) {
        case 0:
        case 1: return Kind::Tab;
        case 12:
        case 21:
        case 24:
        case 26:
        case 28:
        case 36:
        case 38:
        case 40: return Kind::Slider;
        case 13: return Kind::FontBox;
        case 14:
        case 15:
        case 22:
        case 23:
        case 42:
        case 43: return Kind::Button;
        case 20: return Kind::Preview;
        case 25:
        case 27:
        case 29:
        case 37:
        case 39:
        case 41: return Kind::Switch;
        default: return Kind::Radio;
    }
}

int CConfigMode::PageOf(int item) { return item < 2 ? -1 : item < 24 ? 0 : 1; }

CConfigMode::CConfigMode() : m_Default(DefaultConfigRecord()), m_Work(m_Default), m_Compare(m_Default) {}

// ---- Exec

int CConfigMode::CreateBuffers() {
    const int* mmx = GetProcessMmxFlag();
    if (m_BackSurface.Create(CBuffer::kKindHeap, kW, kH, mmx) != CBuffer::kOk)
        return Fail("Back Surface の作成に失敗しました。");
    if (m_ChipSurface.Create(CBuffer::kKindHeap, kPartsW, kPartsH, mmx) != CBuffer::kOk)
        return Fail("Chip Surface の作成に失敗しました。");
    if (m_WindowSurface.Create(CBuffer::kKindHeap, kWindowW, kWindowH, mmx) != CBuffer::kOk)
        return Fail("Chip Surface の作成に失敗しました。");
    if (m_BackupSurface.Create(CBuffer::kKindHeap, kW, kH, mmx) != CBuffer::kOk)
        return Fail("Backup Surface の作成に失敗しました。");
    return 0;
}

void CConfigMode::ReleaseBuffers() {
    for (CBuffer* b : {&m_BackSurface, &m_ChipSurface, &m_WindowSurface, &m_BackupSurface}) b->Release();
}

int CConfigMode::Exec(const SurfaceDesc& screen, const SurfaceDesc& modeBuffer, const SurfaceDesc& prevScreen,
                      const SurfaceDesc& nextScene, CWindow* window, CKeyManager* keys, IWinHookList* hooks) {
    if (!Attach(screen, window, keys, hooks)) return -1;
    m_nResult = -1;
    // The screen and the mode buffer are required. The previous screen and the next scene may be
    // absent, so their use is guarded by Is32 later.
    const bool views = AttachView(m_ScreenView, m_Screen) && AttachView(m_ModeBufferView, modeBuffer);
    AttachView(m_PrevView, prevScreen);
    AttachView(m_NextView, nextScene);
    if (!views) return -1;
    // The mode buffer takes a copy of the screen here, and the same pixels come back after the
    // run.
    CBuffer::CopyRect32(m_ScreenView, m_ModeBufferView, 0, 0, kW, kH, 0, 0);
    if (CreateBuffers() != 0) {
        ReleaseBuffers();
        return -1;
    }
    {
        StepPause pause(*this);
        {
            // The inner block ends ModeFont before ApplyFontAndOpacity makes the story screen's
            // font; in one block its destructor would run after that.
            ModeFont font(24);
            if (m_PrevView.Is32()) CBuffer::CopyRect32(m_PrevView, m_ScreenView, 0, 0, kW, kH, 0, 0);
            m_nResult = 0;
            PresentAll();
            Run();
            StopVoice();
        }
        // Cleared before the buffers go, so WinHookProc no longer draws from them.
        m_bInitialised = 0;
        ReleaseBuffers();
        // The old picture has to be back first, because ApplyFontAndOpacity redraws the text on
        // top of it.
        CBuffer::CopyRect32(m_ModeBufferView, m_ScreenView, 0, 0, kW, kH, 0, 0);
        ApplyFontAndOpacity();
        PresentAll();
    }
    for (CBuffer* b : {&m_ScreenView, &m_ModeBufferView, &m_PrevView, &m_NextView}) b->Release();
    return m_nResult;
}

void CConfigMode::Present(int x, int y, int w, int h, int, int) { IProgMode::Present(x, y, w, h, x, y); }

int CConfigMode::WinHookProc(CWindow* window, uint32_t msg, WPARAM wParam, LPARAM lParam) {
    if (msg == WM_KEYUP && wParam == VK_ESCAPE) {
        // The main window has gone back to the window: the screen shows it.
        static bool busy = false;
        // busy keeps a message that arrives during PresentAll from starting the redraw again.
        if (!busy && m_bInitialised) {
            busy = true;
            // The live mode has already changed by now, so it is read and not set. On page 1 the
            // record is enough, since SetupPage(0) selects the button from it.
            m_Work.m_nScreenMode = g_nScreenMode;
            if (m_nPage == 0) {
                SelectRadio(m_Work.m_nScreenMode == 0 ? 2 : 3);
                DrawOrApplyItem(2, 0, m_ScreenView);
                DrawOrApplyItem(3, 0, m_ScreenView);
                PresentAll();
            }
            busy = false;
        }
        return 0;
    }
    if (msg == WM_SYSCOMMAND) {
        const unsigned cmd = static_cast<unsigned>(wParam & 0xFFFF);
        if ((cmd == SC_MAXIMIZE || cmd == SC_MAXIMIZE_CAPTION) && m_bInitialised) {
            // Maximise chooses the full screen, as its button does.
            SelectRadio(3);
            m_Work.m_nScreenMode = 1;
            SwitchScreenMode(1);
            if (m_nPage == 0) {
                DrawOrApplyItem(2, 0, m_ScreenView);
                DrawOrApplyItem(3, 0, m_ScreenView);
                PresentAll();
            }
            return 1;
        }
    }
    return IProgMode::WinHookProc(window, msg, wParam, lParam);
}

// ---- Init and pages

void CConfigMode::LoadWorkingCopy() {
    m_Work = ConfigRecordFromLive();
    m_Compare = m_Work;
}

void CConfigMode::Init() {
    m_nHover = m_nPrevHover = kNoButton;
    m_nPressed = kNoButton;
    m_bRunning = 1;
    m_nResult = 0;
    m_bInitialised = 1;
    LoadWorkingCopy();
    m_nPage = 0;
    if (!SetupPage(0)) return;
    if (!LoadAbmToBuffer(kPartsPicture, m_ChipSurface) || !LoadAbmToBuffer(kWindowPicture, m_WindowSurface)) {
        m_bRunning = 0;
        m_nResult = -1;
        return;
    }
    RedrawAll();
    PresentAll();
}

void CConfigMode::SelectRadio(int item) {
    const Group g = GroupOf(item);
    for (int i = g.first; i <= g.last; ++i) m_Items[static_cast<size_t>(i)].word1 = i == item ? 1 : 0;
}

void CConfigMode::SetSlider(int item, int value) {
    ButtonDef& b = m_Items[static_cast<size_t>(item)];
    const int v = std::clamp(value, 0, 100);
    // For 25, 306 * 25 / 100 gives offset 76; a backwards slider puts the knob at 306 - 76 = 230.
    b.word1 = b.word2 ? b.fourthX - b.fourthX * v / 100 : b.fourthX * v / 100;
}

int CConfigMode::SliderValue(int item) const {
    const ButtonDef& b = m_Items[static_cast<size_t>(item)];
    if (b.fourthX <= 0) return 0;
    // Rounded, so that the knob set from a value reads back as that value.
    const int v = std::clamp((b.word1 * 100 + b.fourthX / 2) / b.fourthX, 0, 100);
    return b.word2 ? 100 - v : v;
}

bool CConfigMode::SetupPage(int page) {
    const ConfigRecord& w = m_Work;
    if (page == 0) {
        SelectRadio(w.m_nScreenMode == 0 ? 2 : 3);
        SelectRadio(w.m_bNoEffect == 0 ? 4 : 5);
        SelectRadio(w.m_bCursorGlide ? 6 : 7);
        // The clamp keeps the choice within items 8 to 11; a stored 7 would otherwise land on item
        // 15, a font button.
        SelectRadio(8 + std::clamp(w.m_nTextSpeed, 0, 3));
        // The inverse of ApplyItem's rule: 100 ms puts the knob at 50. The base seconds move with
        // the same knob and are not read here.
        SetSlider(12, w.m_nAutoMsPerChar * 100 / 200);
        m_nFontIndex = FindFontIndex(std::string_view(w.m_szFontFace, strnlen(w.m_szFontFace, kFontFaceSize)));
        SelectRadio(w.m_bSkipReadOnly ? 16 : 17);
        SelectRadio(w.m_bStopVoiceOnClick ? 18 : 19);
        SetSlider(21, w.m_nWindowOpacity);
    } else {
        SetSlider(24, w.m_nBgmVolume);
        m_Items[25].word1 = w.m_bBgmOn ? 0 : 1;
        SetSlider(26, w.m_nVoiceVolume);
        m_Items[27].word1 = w.m_bVoiceOn ? 0 : 1;
        SetSlider(28, w.m_nSeVolume);
        m_Items[29].word1 = w.m_bSeOn ? 0 : 1;
        SelectRadio(w.m_bVoiceDucking ? 30 : 31);
        SelectRadio(w.m_nVoiceGroups & 1 ? 32 : 33);
        SelectRadio(w.m_nVoiceGroups & 2 ? 34 : 35);
        // These two take their values from the live arrays, not from the record.
        SetCharVolumeKnobs();
        SetCharVoiceSwitches();
    }
    // On failure the item states are already set but m_bRunning is 0, and the callers skip the
    // drawing.
    if (!LoadBmpToBuffer(kBackgroundPictures[page], m_BackSurface)) {
        m_bRunning = 0;
        m_nResult = -1;
        return false;
    }
    return true;
}

void CConfigMode::RedrawAll() {
    CBuffer::CopyRect32(m_BackSurface, m_ScreenView, 0, 0, kW, kH, 0, 0);
    for (int i = 0; i < kItemCount; ++i) DrawOrApplyItem(i, 0, m_ScreenView);
}

// ---- Drawing

void CConfigMode::DrawFontName(CBuffer& dst, const ButtonDef& b) {
    std::string_view face(m_Work.m_szFontFace, strnlen(m_Work.m_szFontFace, kFontFaceSize));
    // A face left empty by a damaged settings file shows, and is used, as the default one.
    if (face.empty()) face = std::string_view(m_Default.m_szFontFace, strnlen(m_Default.m_szFontFace, kFontFaceSize));
    // The span below is laid over the pixels with the full screen size, so a buffer of another
    // size or depth is refused.
    if (!CAntiFont::IsCreated() || !dst.Is32() || dst.Width() != kW || dst.Height() != kH) return;
    // The renderer's font is shared, so it is kept here and put back after the name is drawn in
    // its own face.
    const LOGFONT screenFont = CAntiFont::LogFont();
    LOGFONT lf = screenFont;
    lf.lfHeight = 24;
    std::memset(lf.lfFaceName, 0, sizeof lf.lfFaceName);
    std::memcpy(lf.lfFaceName, face.data(), std::min(face.size(), sizeof lf.lfFaceName - 1));
    CAntiFont::SetFont(lf);
    const std::span<uint8_t> pixels(dst.Pixels(), static_cast<size_t>(kW) * kH * 4);
    CAntiFont::DrawString(pixels, b.x, b.y + 2, 0xFFFFFF, face);
    LOGFONT back = screenFont;
    back.lfHeight /= 4;  // the renderer keeps its height at four times the pixel size
    CAntiFont::SetFont(back);
}

void CConfigMode::DrawPreview(CBuffer& dst, const ButtonDef& b) {
    // The scene goes down first and the message window is blended over it. The item's normal
    // picture words are the place in the scene, its hover words the place in the window picture.
    // Opacity 50 becomes level 127.
    if (m_NextView.Is32()) CBuffer::CopyRect32(m_NextView, dst, b.x, b.y, b.w, b.h, b.normalX, b.normalY);
    CBuffer::AlphaBltLevel(dst, m_WindowSurface, b.x, b.y, b.w, b.h, b.hoverX, b.hoverY,
                           m_Work.m_nWindowOpacity * 255 / 100);
}

void CConfigMode::DrawOrApplyItem(int item, int apply, CBuffer& dst) {
    // HitTest passes kNoButton when nothing is under the cursor, and this check drops it.
    if (item < 0 || item >= kItemCount) return;
    const int page = PageOf(item);
    if (page != -1 && page != m_nPage) return;
    const ButtonDef& b = m_Items[static_cast<size_t>(item)];
    const Kind kind = KindOf(item);
    const bool hovered = item == m_nHover;
    const bool pressed = item == m_nPressed;
    if (kind == Kind::Slider) {
        // The knob may have been anywhere on the track, so the whole track is restored: 16 + 306 =
        // 322 pixels wide.
        CBuffer::CopyRect32(m_BackSurface, dst, b.x, b.y, b.w + b.fourthX, b.h + b.fourthY, b.x, b.y);
        const int sx = pressed ? b.pressedX : hovered ? b.hoverX : b.normalX;
        const int sy = pressed ? b.pressedY : hovered ? b.hoverY : b.normalY;
        CBuffer::AlphaBlt32(dst, b.x + b.word1, b.y, b.w, b.h, m_ChipSurface, sx, sy);
    } else {
        // The pictures are blended with alpha, so the background is put back first; otherwise
        // repeated drawing would build up and old states would show through.
        CBuffer::CopyRect32(m_BackSurface, dst, b.x, b.y, b.w, b.h, b.x, b.y);
        int sx = b.normalX, sy = b.normalY;
        bool draw = true;
        switch (kind) {
            case Kind::Tab:
                // The open page's tab is not drawn: what the background shows there stays.
                if (item == m_nPage) draw = false;
                [[fallthrough]];
            case Kind::Button:
                if (pressed) sx = b.pressedX, sy = b.pressedY;
                else if (hovered) sx = b.hoverX, sy = b.hoverY;
                break;
            case Kind::Radio:
                if (b.word1) sx = b.pressedX, sy = b.pressedY;
                else if (hovered) sx = b.hoverX, sy = b.hoverY;
                break;
            case Kind::Switch:
                if (!hovered) {
                    if (b.word1) sx = b.pressedX, sy = b.pressedY;
                } else if (b.word1) {
                    sx = b.fourthX, sy = b.fourthY;
                } else {
                    sx = b.hoverX, sy = b.hoverY;
                }
                break;
            case Kind::FontBox:
                DrawFontName(dst, b);
                draw = false;
                break;
            case Kind::Preview:
                DrawPreview(dst, b);
                draw = false;
                break;
            default: break;
        }
        if (draw) CBuffer::AlphaBlt32(dst, b.x, b.y, b.w, b.h, m_ChipSurface, sx, sy);
    }
    // The action comes last, and may draw items 13 or 20 through this method with apply 0.
    if (apply) ApplyItem(item);
}

// ---- Hover and keys

void CConfigMode::HitTest() {
    const Point p = m_ptMouse;
    int hit = kNoButton;
    auto inside = [&](int item) {
        const ButtonDef& b = m_Items[static_cast<size_t>(item)];
        // For a slider the knob is hit, not the track; OnDecide handles a click on the track.
        const int x = KindOf(item) == Kind::Slider ? b.x + b.word1 : b.x;
        return x <= p.x && p.x <= x + b.w && b.y <= p.y && p.y <= b.y + b.h;
    };
    for (int i = 0; i < 2 && hit == kNoButton; ++i)
        if (inside(i)) hit = i;
    const int first = m_nPage == 0 ? 2 : 24, last = m_nPage == 0 ? 23 : 43;
    for (int i = first; i <= last && hit == kNoButton; ++i)
        if (inside(i)) hit = i;
    m_nHover = hit;
    if (m_nHover == m_nPrevHover) return;
    // m_nHover is already the new item, so the old one is drawn without its highlight.
    DrawOrApplyItem(m_nPrevHover, 0, m_ScreenView);
    DrawOrApplyItem(m_nHover, 0, m_ScreenView);
    m_nPrevHover = m_nHover;
    PresentAll();
}

void CConfigMode::Frame() { HitTest(); }

void CConfigMode::DragSlider(int item) {
    const ButtonDef& b = m_Items[static_cast<size_t>(item)];
    if (b.fourthX <= 0) return;
    const Point p = m_context.display ? m_context.display->GetCursorVirtualPos() : m_ptMouse;
    // The cursor is taken as the middle of the knob. On item 24 at x 196, cursor 344 gives (344 -
    // 8 - 196) * 100 / 306 = 45, and 55 after the reversal. Beyond the ends the clamp holds 0 or
    // 100.
    int v = std::clamp(((p.x - b.w / 2) - b.x) * 100 / b.fourthX, 0, 100);
    if (b.word2) v = 100 - v;
    SetSlider(item, v);
    DrawOrApplyItem(item, 1, m_ScreenView);
    PresentAll();
}

void CConfigMode::WaitDecideFollowingDrag() {
    // Pump returning false ends the wait even with the key still down.
    while (KeyDown(KEY_DECIDE) && Pump())
        if (m_nPressed != kNoButton && KindOf(m_nPressed) == Kind::Slider) DragSlider(m_nPressed);
}

void CConfigMode::PressAndWait(int item) {
    m_nPressed = item;
    DrawOrApplyItem(item, 0, m_ScreenView);
    PresentAll();
    WaitDecideFollowingDrag();
    m_nPressed = kNoButton;
}

void CConfigMode::OnDecide() {
    // Kept in a local, so the waits below cannot change which item acts.
    const int item = m_nHover;
    if (item == 22 || item == 42) {
        PressAndWait(item);
        ConfirmReset();
        // The page is set up again whatever the answer, which also puts the button back to its
        // released picture.
        if (SetupPage(m_nPage)) RedrawAll();
    } else if (item == 0 || item == 1) {
        if (item != m_nPage) {
            PressAndWait(item);
            // The page changes once the button is let go, and before RedrawAll, because
            // DrawOrApplyItem filters by m_nPage.
            m_nPage = item;
            if (SetupPage(m_nPage)) RedrawAll();
        }
    } else if (item == 23 || item == 43) {
        PressAndWait(item);
        m_bRunning = 0;
    } else if (item != kNoButton) {
        const Kind kind = KindOf(item);
        ButtonDef& b = m_Items[static_cast<size_t>(item)];
        if (kind == Kind::Radio) {
            // The state has to change before DrawOrApplyItem applies it, since ApplyItem reads
            // word1. The rest of the group is redrawn to lose its mark.
            SelectRadio(item);
            const Group g = GroupOf(item);
            for (int i = g.first; i <= g.last; ++i)
                if (i != item) DrawOrApplyItem(i, 0, m_ScreenView);
        } else if (kind == Kind::Switch) {
            b.word1 = b.word1 ? 0 : 1;
        }
        if (kind == Kind::Slider) m_nPressed = item;
        else if (kind == Kind::Button) m_nPressed = item;
        // A button acts once, on the press; holding an arrow of the font list does not step
        // further.
        DrawOrApplyItem(item, 1, m_ScreenView);
        PresentAll();
        WaitDecideFollowingDrag();
        m_nPressed = kNoButton;
        DrawOrApplyItem(item, 0, m_ScreenView);
    } else {
        // A click on a slider's track puts the knob under the cursor.
        const int first = m_nPage == 0 ? 2 : 24, last = m_nPage == 0 ? 23 : 43;
        for (int i = first; i <= last; ++i) {
            if (KindOf(i) != Kind::Slider) continue;
            ButtonDef& b = m_Items[static_cast<size_t>(i)];
            const Point p = m_ptMouse;
            if (p.x < b.x || p.x > b.x + b.w - 1 + b.fourthX || p.y < b.y || p.y > b.y + b.h - 1 + b.fourthY) continue;
            // The click sets the knob's left edge: x 510 on item 24 gives 314, clamped to 306. If
            // decide stays down, DragSlider then centres the knob on the cursor.
            b.word1 = std::clamp(p.x - b.x, 0, b.fourthX);
            DrawOrApplyItem(m_nPrevHover, 0, m_ScreenView);
            // Both are set, so HitTest sees no change while the cursor stays on the knob.
            m_nHover = m_nPrevHover = i;
            m_nPressed = i;
            DrawOrApplyItem(i, 1, m_ScreenView);
            PresentAll();
            WaitDecideFollowingDrag();
            m_nPressed = kNoButton;
            DrawOrApplyItem(i, 0, m_ScreenView);
            break;
        }
    }
    PresentAll();
    // Waiting for the release keeps one press from acting twice.
    WaitKeyRelease(KEY_DECIDE);
}

void CConfigMode::OnCancel() {
    WaitKeyRelease(KEY_CANCEL);
    m_bRunning = 0;
    WaitKeyRelease(KEY_CANCEL);
}

void CConfigMode::OnUp() { WaitKeyRelease(KEY_UP); }
void CConfigMode::OnDown() { WaitKeyRelease(KEY_DOWN); }
void CConfigMode::OnLeft() { WaitKeyRelease(KEY_LEFT); }
void CConfigMode::OnRight() { WaitKeyRelease(KEY_RIGHT); }

// ---- Reset

int CConfigMode::RunResetBox() {
    // ConfirmReset takes 2 as a no, since it resets on 1 alone.
    if (m_bResetBoxOpen) return 2;
    m_bResetBoxOpen = 1;
    m_bResetBoxClosed = 0;
    m_ResetBox.SetContext(m_context);
    const int result = m_ResetBox.Exec(m_Screen, m_hWnd, m_pKeyManager, nullptr, 3, m_pHookList);
    if (m_ResetBox.Detach()) {
        m_bResetBoxClosed = 1;
        // The close is answered once, by the main window's own question: this screen saw it
        // too and its runner posts it again.
        m_ResetBox.m_bCloseRequested = 0;
        if (!m_bCloseRequested && m_hWnd) m_hWnd->PostMessage(WM_CLOSE, 0, 0);
    }
    m_bResetBoxOpen = 0;
    return result;
}

int CConfigMode::ConfirmReset() {
    // A question may let messages in, and a second call during it returns 0 at once.
    static bool busy = false;
    if (busy) return 0;
    busy = true;
    int answer = RunResetBox();
    // A box that cannot run gives way to a plain question; a window closed meanwhile asks
    // nothing more.
    if (answer == -1 && !m_bResetBoxClosed && !m_bCloseRequested)
        answer = MessageBox().Show(Utf8ToCp932("確認"), Utf8ToCp932("初期化してもよろしいですか？"), MB_OKCANCEL) == IDOK
                     ? 1
                     : 0;
    // 0, 2 and a remaining -1 leave the settings as they are.
    const int reset = answer == 1 ? 1 : 0;
    if (reset) ResetToDefaults();
    busy = false;
    return reset;
}
