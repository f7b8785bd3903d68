/*
 * Shows the list of endings over a background and returns to the story's picture. Exec saves the
 * screen in the mode buffer first, because both the opening fade and the return read the picture
 * from there. Init draws the list off screen in m_BackDIB and fades it in; Leave fades it out
 * again and clears m_bRunning.
 */
#include "modes/end/EndMode.h"

#include <cstring>

#include "graphics/CAntiFont.h"
#include "graphics/MmxFlag.h"
#include "platform/KeyManager.h"
#include "platform/TextCodec.h"
#include "sound/SoundOpener.h"
#include "story/script/GlobalVars.h"
#include "story/script/ScriptNode.h"

using namespace platform;

namespace {
constexpr int kW = 1280, kH = 720;
constexpr COLORREF kBlack = 0x000000;
constexpr int kFontHeight = 18;
}  // namespace

const std::array<CEndMode::EndingRow, CEndMode::kEndingCount + 1> CEndMode::kRows = {{
    {"end01", 64, 98, 370, 24, " ネサエンド"},
    {"end02", 64, 126, 370, 24, " コリンエンド"},
    {"end03", 64, 154, 370, 24, " タリーズエンド"},
    {"end04", 64, 196, 370, 24, " ドレヴァンエンド"},
    {"end05", 64, 224, 370, 24, " ノーマルエンド"},
    {nullptr, 40, 52, 320, 24, "エンディング情報画面"},
}};

bool CEndMode::IsEndingSeen(std::string_view variable) {
    // The type is tested before GetInt, so a missing or non-integer global counts as unseen, as
    // does any integer other than 1.
    const ScriptNode* v = FindGlobalNoCase(variable);
    return v && v->m_cType == ST_INT && v->GetInt() == 1;
}

int CEndMode::Exec(const SurfaceDesc& screen, const SurfaceDesc& modeBuffer, CKeyManager* keys, CWindow* window,
                   IWinHookList* hooks) {
    if (!Attach(screen, window, keys, hooks)) return -1;
    m_hOwner = window;
    AttachView(m_ScreenView, m_Screen);
    AttachView(m_ModeBufferView, modeBuffer);
    CBuffer::CopyRect32(m_ScreenView, m_ModeBufferView, 0, 0, kW, kH, 0, 0);
    const int* mmx = GetProcessMmxFlag();
    int failed = 0;
    if (m_BackDIB.Create(CBuffer::kKindHeap, kW, kH, mmx) != CBuffer::kOk)
        failed = ShowModeFailure("Back DIB の作成に失敗しました。");
    else if (m_BackSurface.Create(CBuffer::kKindHeap, kW, kH, mmx) != CBuffer::kOk)
        failed = ShowModeFailure("Back Surface の作成に失敗しました。");
    if (failed) {
        m_BackDIB.Release();
        m_nResult = -1;
        return -1;
    }
    {
        StepPause pause(*this);
        ModeFont font(kFontHeight);
        Run();
        StopVoice();
    }
    m_BackDIB.Release();
    m_BackSurface.Release();
    // Puts the saved picture back exactly, also when Init failed or a fade was cut short.
    CBuffer::CopyRect32(m_ModeBufferView, m_ScreenView, 0, 0, kW, kH, 0, 0);
    PresentAll();
    m_ScreenView.Release();
    m_ModeBufferView.Release();
    return m_nResult;
}

// The source position given is ignored: the area is always taken from the same place on the screen
// picture.
void CEndMode::Present(int x, int y, int w, int h, int, int) { IProgMode::Present(x, y, w, h, x, y); }

void CEndMode::Init() {
    m_bRunning = 1;
    m_nResult = 0;
    if (!LoadBmpToBuffer(kBackground, m_BackSurface)) {
        // Without its picture the screen does not open; the story goes on.
        ShowModeFailure(std::string(kBackground) + " の読み込みに失敗しました。");
        m_nResult = -1;
        m_bRunning = 0;
        return;
    }
    // The story's picture goes to black before the list is composed; when the mode is ending,
    // nothing more is drawn.
    if (!Fade(m_ModeBufferView, kFadeOutLevels, nullptr)) return;
    DrawList();
    Fade(m_BackDIB, kFadeInLevels, &m_BackDIB);
}

void CEndMode::DrawList() {
    CBuffer::CopyRect32(m_BackSurface, m_BackDIB, 0, 0, kW, kH, 0, 0);
    const std::span<uint8_t> pixels(m_BackDIB.Pixels(), static_cast<size_t>(m_BackDIB.Stride()) * kH);
    for (const EndingRow& row : kRows) {
        // Each row gets a left edge and an underline, both 1 pixel thick. For "end01" the edge
        // runs down x = 64 from y = 98 to 121, the line lies at y = 122 and is 370 wide, and the
        // text starts at (68, 102).
        CBuffer::FillRect(1, m_BackDIB, kBlack, row.x, row.y, row.h);
        CBuffer::FillRect(row.w, m_BackDIB, kBlack, row.x, row.y + row.h, 1);
        // The null test must come first, as a string_view cannot be made from the heading's null
        // name.
        const bool shown = !row.variable || IsEndingSeen(row.variable);
        CAntiFont::DrawString(pixels, row.x + 4, row.y + 4, kBlack, Utf8ToCp932(shown ? row.title : kUnknown));
    }
}

bool CEndMode::Fade(const CBuffer& src, std::span<const int> levels, const CBuffer* end) {
    if (!FadeThroughLevels(src, m_ScreenView, levels)) return false;
    // The last step is a plain copy or fill, so the screen ends on the exact picture whatever the
    // last level left.
    if (end) CBuffer::CopyRect32(*end, m_ScreenView, 0, 0, kW, kH, 0, 0);
    else FillBlack(m_ScreenView);
    PresentAll();
    return true;
}

void CEndMode::Leave(uint32_t key) {
    WaitKeyRelease(key);
    // The fade writes to the screen, so it needs a separate copy as its source; reading its own
    // output would darken each step further.
    CBuffer::CopyRect32(m_ScreenView, m_BackDIB, 0, 0, kW, kH, 0, 0);
    // The story's picture itself comes back with the end of the screen.
    if (Fade(m_BackDIB, kFadeOutLevels, nullptr)) FadeThroughLevels(m_ModeBufferView, m_ScreenView, kFadeInLevels);
    m_bRunning = 0;
    WaitKeyRelease(key);
}

void CEndMode::OnDecide() { Leave(KEY_DECIDE); }
void CEndMode::OnCancel() { Leave(KEY_CANCEL); }
