/*
 * Runs the music room: a page of eight track buttons and four control buttons that plays tracks on
 * the same channel as the story's music. Exec borrows the caller's surfaces, creates its own
 * buffers and calls Run; Init fades the story out and the page in, Frame follows the hover and the
 * end of a track, and the key handlers act on the hovered button. The channel is shared, so
 * m_bStoryMusicStopped records that the story is owed its music, and RestoreStoryMusic pays it
 * back on leaving or after a window close. DrawButton also changes state, so playing track and
 * mode must be set before buttons are redrawn.
 */
#include "modes/bgm/BGMMode.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "graphics/MmxFlag.h"
#include "platform/KeyManager.h"
#include "savedata/Settings.h"
#include "sound/SoundGlobals.h"
#include "sound/SoundManager.h"
#include "sound/SoundOpener.h"
#include "story/script/ScriptContext.h"
#include "story/script/ScriptTables.h"
#include "story/script/ScriptNode.h"

using namespace platform;

namespace {
constexpr int kW = 1280, kH = 720;
// Buffer sizes must equal the picture sizes exactly, because the loaders refuse a picture of any
// other size.
constexpr int kChipW = 712, kChipH = 168;
constexpr int kTracksW = 960, kTracksH = 600;
constexpr int kFontHeight = 16;
constexpr int kNoMove = -1;

// Where the arrow keys (up, down, left, right) move the cursor from each entry.
constexpr int kArrowTargets[12][4] = {
    {kNoMove, 1, kNoMove, 4}, {0, 2, kNoMove, 4}, {1, 3, kNoMove, 4}, {2, kNoMove, kNoMove, 4},
    {kNoMove, 5, 0, kNoMove}, {4, 6, 0, kNoMove}, {5, 7, 0, kNoMove}, {6, 8, 0, kNoMove},
    {7, 9, 0, kNoMove},       {8, 10, 0, kNoMove}, {9, 11, 0, kNoMove}, {10, kNoMove, 0, kNoMove},
};
// With nothing hovered, any arrow key goes to entry 4, the topmost button of the right column.
constexpr int kArrowFromNothing = 4;

// Also filters out the "no button" value 255, so callers may pass a hover index unchecked.
bool ValidButton(int index) { return index >= 0 && index < static_cast<int>(g_BgmButtons.size()); }
}  // namespace

const std::array<const char*, kBgmTrackCount> g_BgmTracks = {"bgm01", "bgm02", "bgm03", "bgm04",
                                                              "bgm05", "bgm06", "bgm07", "bgm08"};

// The first four entries take their pictures from m_cbChip, the other eight from m_cbTracks. In
// the track sheet the hover picture lies 200 rows below the normal one and the pressed picture 400
// below: entry 5 uses (462, 0), (462, 200) and (462, 400).
const std::array<ButtonDef, 12> g_BgmButtons = {{
    {83, 196, 176, 56, 0, 0, 0, 56, 0, 112, 0, 112, 0, 0},
    {49, 318, 232, 56, 176, 0, 176, 56, 176, 112, 176, 112, 0, 0},
    {76, 441, 176, 56, 408, 0, 408, 56, 408, 112, 408, 112, 0, 0},
    {99, 600, 128, 48, 584, 0, 584, 48, 584, 96, 584, 96, 0, 0},
    {371, 67, 462, 48, 0, 0, 0, 200, 0, 400, 0, 400, 0, 0},
    {371, 141, 464, 48, 462, 0, 462, 200, 462, 400, 462, 400, 0, 0},
    {371, 218, 338, 48, 0, 48, 0, 248, 0, 448, 0, 448, 0, 0},
    {371, 292, 466, 48, 338, 48, 338, 248, 338, 448, 338, 448, 0, 0},
    {371, 370, 338, 48, 0, 96, 0, 296, 0, 496, 0, 496, 0, 0},
    {371, 444, 430, 48, 338, 96, 338, 296, 338, 496, 338, 496, 0, 0},
    {371, 521, 338, 48, 0, 144, 0, 344, 0, 544, 0, 544, 0, 0},
    {371, 595, 462, 48, 338, 144, 338, 344, 338, 544, 338, 544, 0, 0},
}};

void GetBgmVarName(char* out, size_t size) {
    if (!out || size == 0) return;
    out[0] = '\0';
    const ScriptNode* v = g_ScriptRoot.m_pVars.Find("bgm");
    if (!v) return;
    std::string name;
    // A string is taken as it is and a number above 1 as its digits, so 12 gives "12"; 0, 1 and
    // other node types leave the name empty, which RestoreStoryMusic reads as no music.
    if (v->m_cType == ST_STRING) name = v->GetString();
    else if (v->m_cType == ST_INT && v->GetInt() > 1) name = std::to_string(v->GetInt());
    // A longer name is cut to leave room for the terminator: a size of 8 keeps 7 bytes.
    const size_t n = std::min(name.size(), size - 1);
    std::memcpy(out, name.data(), n);
    out[n] = '\0';
}

// ---- Running

int CBGMMode::CreateBuffers() {
    // Stops at the first buffer that fails and leaves the earlier ones in place; Exec then
    // releases them all.
    const int* mmx = GetProcessMmxFlag();
    if (m_cbBack.Create(CBuffer::kKindHeap, kW, kH, mmx) != CBuffer::kOk)
        return ShowModeFailure("Back Surface の作成に失敗しました。");
    if (m_cbChip.Create(CBuffer::kKindHeap, kChipW, kChipH, mmx) != CBuffer::kOk)
        return ShowModeFailure("Chip Surface の作成に失敗しました。");
    if (m_cbTracks.Create(CBuffer::kKindHeap, kTracksW, kTracksH, mmx) != CBuffer::kOk)
        return ShowModeFailure("BGMボタン Surface の作成に失敗しました。");
    if (m_cbCompose.Create(CBuffer::kKindHeap, kW, kH, mmx) != CBuffer::kOk)
        return ShowModeFailure("Backup Surface の作成に失敗しました。");
    return 0;
}

void CBGMMode::ReleaseBuffers() {
    for (CBuffer* b : {&m_cbBack, &m_cbChip, &m_cbTracks, &m_cbCompose}) b->Release();
}

int CBGMMode::Exec(CWindow* window, const SurfaceDesc& screen, const SurfaceDesc& modeBuffer, const SurfaceDesc* prev,
                   CKeyManager* keys, IWinHookList* hooks) {
    if (!Attach(screen, window, keys, hooks)) return -1;
    m_hMsgWnd = window;
    AttachView(m_cbScreen, m_Screen);
    AttachView(m_cbModeBuffer, modeBuffer);
    // Copied before the next line so that, without a usable prev, m_cbPrev views this snapshot of
    // the screen as the picture to return to.
    CBuffer::CopyRect32(m_cbScreen, m_cbModeBuffer, 0, 0, kW, kH, 0, 0);
    if (!prev || !AttachView(m_cbPrev, *prev)) AttachView(m_cbPrev, modeBuffer);
    if (CreateBuffers() != 0) {
        ReleaseBuffers();
        m_nResult = -1;
        return -1;
    }
    {
        // The inner block restores the font and then the step flag before the buffers are released
        // and the caller's picture is put back.
        StepPause pause(*this);
        ModeFont font(kFontHeight);
        CBuffer::CopyRect32(m_cbPrev, m_cbScreen, 0, 0, kW, kH, 0, 0);
        PresentAll();
        Run();
        // A room ended by the window's close still gives the story its music back.
        if (m_bStoryMusicStopped) RestoreStoryMusic();
        StopVoice();
    }
    ReleaseBuffers();
    // FadeInReturn stops at level 224, so this copy brings the picture to full brightness; it also
    // covers a run that ended without that fade.
    CBuffer::CopyRect32(m_cbPrev, m_cbScreen, 0, 0, kW, kH, 0, 0);
    PresentAll();
    for (CBuffer* b : {&m_cbScreen, &m_cbModeBuffer, &m_cbPrev}) b->Release();
    return m_nResult;
}

// Source and destination share coordinates because the screen is drawn in place; the source
// arguments passed in are ignored.
void CBGMMode::Present(int x, int y, int w, int h, int, int) { IProgMode::Present(x, y, w, h, x, y); }

void CBGMMode::Init() {
    m_nHover = m_nHoverPrev = m_nPlaying = kNone;
    // Both are needed before the first fade: its pumps return m_bRunning, and Present shows
    // nothing while the result is -1.
    m_bRunning = 1;
    m_nResult = 0;
    m_nPlayMode = kModeSingle;
    m_bTrackStarted = 0;
    for (const auto& [name, into] : {std::pair{kBackPicture, &m_cbBack}, std::pair{kChipPicture, &m_cbChip},
                                     std::pair{kTrackPicture, &m_cbTracks}}) {
        const bool loaded = into == &m_cbBack ? LoadBmpToBuffer(name, *into) : LoadAbmToBuffer(name, *into);
        if (!loaded) {
            // Without its pictures the room does not open; the story's music goes on untouched.
            ShowModeFailure(std::string(name) + " の読み込みに失敗しました。");
            m_nResult = -1;
            m_bRunning = 0;
            return;
        }
    }
    // Read before the fade, since a window closed during it makes Exec restore the music by this
    // name.
    GetBgmVarName(m_szStoryBgm, sizeof m_szStoryBgm);
    FadeOutStory(m_cbPrev);
    // The window may have been closed during the fade; the page is then not shown.
    if (!m_bRunning) return;
    ShowPage();
}

// ---- Buttons

bool CBGMMode::HitTest() {
    m_nHover = HitTestButtons(g_BgmButtons, m_ptMouse);
    return m_nHover != kNone;
}

void CBGMMode::DrawButton(int index, bool pressed) {
    if (!ValidButton(index)) return;
    const ButtonDef& b = g_BgmButtons[static_cast<size_t>(index)];
    // The background goes back first because the button is blended; otherwise its previous state
    // would show through.
    CBuffer::CopyRect32(m_cbBack, m_cbScreen, b.x, b.y, b.w, b.h, b.x, b.y);
    const bool hovered = index == m_nHover;
    int sx = b.normalX, sy = b.normalY;
    if (index >= kFirstTrackButton) {
        const bool selected = m_nPlaying == index - kFirstTrackButton;
        // The playing track stays in its pressed picture whether hovered or not, so moving the
        // cursor off it does not unlight it.
        if (selected || (hovered && pressed)) {
            sx = b.pressedX;
            sy = b.pressedY;
        } else if (hovered) {
            sx = b.hoverX;
            sy = b.hoverY;
        }
        // Drawing the selected track lit is what marks it as expected to play.
        if (selected) m_bTrackStarted = 1;
        CBuffer::TintBltClipped(0, b.w, b.h, m_cbScreen, b.x, b.y, m_cbTracks, sx, sy, m_nTrackBlend);
        return;
    }
    const bool modeLit = (index == kButtonContinuous && m_nPlayMode == kModeContinuous) ||
                         (index == kButtonRepeat && m_nPlayMode == kModeRepeat);
    if (modeLit || (hovered && pressed)) {
        sx = b.pressedX;
        sy = b.pressedY;
    } else if (hovered) {
        sx = b.hoverX;
        sy = b.hoverY;
    }
    CBuffer::AlphaBlt32(m_cbScreen, b.x, b.y, b.w, b.h, m_cbChip, sx, sy);
}

void CBGMMode::DrawAllButtons() {
    for (int i = 0; i < static_cast<int>(g_BgmButtons.size()); ++i) DrawButton(i, false);
}

void CBGMMode::SetMode(int m) {
    // Choosing the lit mode again returns to single play. Both buttons are redrawn because
    // switching from one mode to the other also darkens the first; Frame applies the change to a
    // track already playing.
    m_nPlayMode = m_nPlayMode == m ? kModeSingle : m;
    DrawButton(kButtonContinuous, false);
    DrawButton(kButtonRepeat, false);
}

// ---- Music

int CBGMMode::IsMusicLoaded() const { return g_SoundManager.Channel(SOUND_CH_BGM).name.empty() ? 0 : 1; }

int CBGMMode::PlayTrack(int i) {
    if (i < 0 || i >= kBgmTrackCount) return 0;
    const int old = m_nPlaying;
    // Set before drawing, so the old button comes out unlit and the new one lit; drawing the new
    // one also sets m_bTrackStarted, which lets Frame notice the end of the track.
    m_nPlaying = i;
    const int result = OpenSound("bgm", g_BgmTracks[static_cast<size_t>(i)], m_nPlayMode == kModeRepeat ? 0 : 1, 0);
    if (old != kNone) DrawButton(old + kFirstTrackButton, false);
    DrawButton(i + kFirstTrackButton, false);
    return result;
}

void CBGMMode::SetMusicFade(int level) {
    if (level >= 255) {
        StopSoundChannel(SOUND_CH_BGM);
        return;
    }
    // Moves from the set volume towards 100 as the level grows: with g_nBgmVolume 20, level 31
    // gives 20 + 80 x 31 / 255 = 29 and level 223 gives 89.
    const int v = std::min(100, g_nBgmVolume + (100 - g_nBgmVolume) * level / 255);
    g_SoundManager.SetVolume(v, SOUND_CH_BGM);
}

void CBGMMode::RestoreStoryMusic() {
    // Cleared first, so after a normal Leave Exec does not start the story's music a second time.
    m_bStoryMusicStopped = false;
    if (m_szStoryBgm[0]) {
        OpenSound("bgm", m_szStoryBgm, 0, 0);
        return;
    }
    // No music was playing: none is looked for, and none is remembered as playing.
    StopSoundChannel(SOUND_CH_BGM);
    g_nBgmState = 0;
    g_szBgmName[0] = '\0';
}

// ---- Fades

void CBGMMode::FadeOutStory(const CBuffer& picture) {
    m_bStoryMusicStopped = true;
    // The seven steps pass levels 31, 63 and so on up to 223, which never reach the stop at 255.
    if (!FadeThroughLevels(picture, m_cbScreen, kFadeOutLevels,
                           [this](size_t i) { SetMusicFade(31 + 32 * static_cast<int>(i)); }))
        return;
    FillBlack(m_cbScreen);
    PresentAll();
    // Ends the music itself, since the fade only changes its volume and does not touch it at all
    // while effects are off.
    StopSoundChannel(SOUND_CH_BGM);
}

void CBGMMode::FadeOutPage() {
    // The fade needs a source apart from the screen it writes to, so the page is first copied
    // aside.
    CBuffer::CopyRect32(m_cbScreen, m_cbCompose, 0, 0, kW, kH, 0, 0);
    FadeOutStory(m_cbCompose);
}

void CBGMMode::FadeInReturn() { FadeThroughLevels(m_cbPrev, m_cbScreen, kFadeInLevels); }

void CBGMMode::ShowPage() {
    // The page is composed off screen with normal pictures only, as DrawButton would paint
    // straight onto the screen before the fade. A button already under the cursor lights up in the
    // next Frame.
    CBuffer::CopyRect32(m_cbBack, m_cbCompose, 0, 0, kW, kH, 0, 0);
    for (int i = kFirstTrackButton; i < static_cast<int>(g_BgmButtons.size()); ++i) {
        const ButtonDef& b = g_BgmButtons[static_cast<size_t>(i)];
        CBuffer::TintBltClipped(0, b.w, b.h, m_cbCompose, b.x, b.y, m_cbTracks, b.normalX, b.normalY, m_nTrackBlend);
    }
    for (int i = 0; i < kFirstTrackButton; ++i) {
        const ButtonDef& b = g_BgmButtons[static_cast<size_t>(i)];
        CBuffer::AlphaBlt32(m_cbCompose, b.x, b.y, b.w, b.h, m_cbChip, b.normalX, b.normalY);
    }
    if (!FadeThroughLevels(m_cbCompose, m_cbScreen, kFadeInLevels)) return;
    CBuffer::CopyRect32(m_cbCompose, m_cbScreen, 0, 0, kW, kH, 0, 0);
    PresentAll();
}

// ---- The loop

void CBGMMode::Frame() {
    HitTest();
    // m_nHover already holds the new index, so the old button is drawn as not hovered. An index of
    // no button draws nothing.
    if (m_nHover != m_nHoverPrev) {
        DrawButton(m_nHoverPrev, false);
        DrawButton(m_nHover, false);
        m_nHoverPrev = m_nHover;
        PresentAll();
    }
    if (g_bBgmOn == 0 && m_nPlaying != kNone) {
        // Music switched off in the settings: a chosen track is dropped again.
        StopSoundChannel(SOUND_CH_BGM);
        // The track is dropped before the redraw; with m_nPlaying still set, DrawButton would
        // light the button and set m_bTrackStarted again.
        m_nPlaying = kNone;
        m_bTrackStarted = 0;
        m_nPlayMode = kModeSingle;
        DrawAllButtons();
        PresentAll();
    }
    switch (m_nPlayMode) {
        case kModeSingle:
            if (g_nBgmState == 2) g_nBgmState = 1;
            // An empty channel counts as the end of the track only once one has been started, so
            // the room stays silent on entry and after the stop button.
            if (m_bTrackStarted == 1 && !IsMusicLoaded()) {
                StopSoundChannel(SOUND_CH_BGM);
                m_nPlaying = kNone;
                m_bTrackStarted = 0;
                DrawAllButtons();
                PresentAll();
            }
            break;
        case kModeContinuous:
            if (g_nBgmState == 2) g_nBgmState = 1;
            if (m_bTrackStarted == 1 && !IsMusicLoaded()) {
                // The last track wraps round: index 7, "bgm08", is followed by index 0, "bgm01".
                PlayTrack(m_nPlaying + 1 >= kBgmTrackCount ? 0 : m_nPlaying + 1);
                PresentAll();
            }
            break;
        case kModeRepeat:
            // The sound-ended handler then starts the track again.
            if (g_nBgmState == 1) g_nBgmState = 2;
            break;
        default: break;
    }
}

void CBGMMode::Leave() {
    FadeOutPage();
    RestoreStoryMusic();
    FadeInReturn();
    // Cleared last, because the fades above pump and would break off at their first step with the
    // flag at 0.
    m_bRunning = 0;
}

void CBGMMode::OnDecide() {
    // Kept in a local so the button drawn as pressed is the one acted on when the key is released.
    const int hovered = m_nHover;
    if (ValidButton(hovered)) {
        DrawButton(hovered, true);
        PresentAll();
        WaitKeyRelease(KEY_DECIDE);
        switch (hovered) {
            case kButtonContinuous: SetMode(kModeContinuous); break;
            case kButtonRepeat: SetMode(kModeRepeat); break;
            case kButtonStop:
                StopSoundChannel(SOUND_CH_BGM);
                m_bTrackStarted = 0;
                m_nPlaying = kNone;
                DrawAllButtons();
                break;
            case kButtonBack: Leave(); break;
            default: PlayTrack(hovered - kFirstTrackButton); break;
        }
    }
    PresentAll();
    // After Leave the pump returns 0, so this wait ends even with the key still held.
    WaitKeyRelease(KEY_DECIDE);
}

void CBGMMode::OnCancel() {
    WaitKeyRelease(KEY_CANCEL);
    Leave();
    WaitKeyRelease(KEY_CANCEL);
}

void CBGMMode::ArrowTo(uint32_t key, int direction) {
    WaitKeyRelease(key);
    const int target = ValidButton(m_nHover) ? kArrowTargets[m_nHover][direction] : kArrowFromNothing;
    // Only the cursor moves; the hover follows once the new point has been read. Entry 4 gives x
    // 371 + 462 / 2 = 602 and y 67 + 48 / 2 = 91.
    if (ValidButton(target)) SetCursorVirtualPos(ButtonCentre(g_BgmButtons[static_cast<size_t>(target)]));
    WaitKeyRelease(key);
}

// The second argument is the column of kArrowTargets and must keep its order: up, down, left,
// right.
void CBGMMode::OnUp() { ArrowTo(KEY_UP, 0); }
void CBGMMode::OnDown() { ArrowTo(KEY_DOWN, 1); }
void CBGMMode::OnLeft() { ArrowTo(KEY_LEFT, 2); }
void CBGMMode::OnRight() { ArrowTo(KEY_RIGHT, 3); }
