/*
 * Runs one visit to the replay screen, from loading its list to handing the chosen scene id, or
 * -1, to the script. Exec loads the list, makes the album buffer and runs the page loop; Init,
 * ScanPage and the decide and cancel handlers work inside that loop, and clearing m_bRunning ends
 * it. m_nPage doubles as the memory between runs: -1 asks for list 0, page 0, while a page kept
 * after a chosen scene brings the player back to it.
 */
#include "modes/replay/HMode.h"

#include <algorithm>

#include "platform/KeyManager.h"
#include "savedata/Settings.h"
#include "sound/SoundBuffer.h"
#include "sound/SoundGlobals.h"
#include "sound/SoundManager.h"
#include "sound/SoundOpener.h"
#include "sound/SoundVolume.h"
#include "story/present/input/MsgInput.h"
#include "story/present/window/MsgCommands.h"
#include "story/script/ScriptModes.h"
#include "story/script/ScriptState.h"

using namespace platform;

namespace {
constexpr int kW = 1280, kH = 720;
constexpr uint32_t kFadeMs = 15;

const GalleryNames kHmNames = {
    "hmlist",       "hm_bk%01d.bmp", "hm_cp.abm", "hm%01d%02d.bmp", "hm_no.abm",
    "hmlist.datのファイルデータ取得に失敗しました。",
};
}  // namespace

CHMode::CHMode() : CGalleryPage(kHmNames) {
    // The first run starts afresh at list 0, page 0.
    m_nPage = -1;
}

int CHMode::Exec(const SurfaceDesc& screen, const SurfaceDesc& modeBuffer, const SurfaceDesc* prev,
                 CWindow* window, CKeyManager* keys, IWinHookList* hooks) {
    if (!Attach(screen, window, keys, hooks)) return -1;
    if (m_nPage == -1) m_nList = 0;
    CountLists();
    if (!LoadList()) return -1;
    if (!CreateBuffers(modeBuffer, prev, m_cbAlbum, "Album Surface の作成に失敗しました。")) {
        ReleaseBuffers(m_cbAlbum);
        FreeList();
        return -1;
    }
    {
        // The font ends with the inner block, before the buffers and the list go; the pause lasts
        // until the skip state is settled.
        StepPause pause(*this);
        {
            ModeFont font(16);
            ShowPrevious();
            Run();
            StopVoice();
        }
        ReleaseBuffers(m_cbAlbum);
        FreeList();
        // The replayed scene starts with an empty backlog and page.
        Cmd_clrbacklog();
        if (!KeyDown(KEY_CTRL)) g_nSkipState = SKIP_NORMAL;
    }
    // Leaving without a scene forgets the place: the next Exec then goes to list 0 and Init to
    // page 0.
    if (!m_bSceneChosen) m_nPage = -1;
    return m_nResult;
}

bool CHMode::LoadList() {
    auto bytes = LoadListBytes(m_nList, kHmListTrailer);
    auto list = bytes ? ParseHmList(*bytes) : std::nullopt;
    // A failed read or parse leaves m_List as it was, since it is replaced only after both worked.
    if (!list) return false;
    m_List = std::move(*list);
    return true;
}

void CHMode::FreeList() { m_List = {}; }

void CHMode::ScanPage() {
    const int first = m_nPage * kGallerySlots;
    const int last = std::max(0, std::min(first + kGallerySlots, ItemCount()));
    m_abSlotOpen.fill(0);
    EnableButtons();
    for (int s = first; s < last; ++s) {
        const size_t k = static_cast<size_t>(s - first);
        HmListEntry& e = m_List.entries[static_cast<size_t>(s)];
        if (IsUnlockedByGlobal(e.name)) {
            e.unlocked = 1;
            m_abSlotOpen[k] = 1;
        }
        m_Buttons[kGallerySlot0 + k].word1 = 1;
    }
}

void CHMode::Init() {
    m_bRunning = 1;
    m_nResult = 0;
    if (m_nPage == -1) m_nPage = 0;
    m_bSceneChosen = 0;
    m_nHover = m_nHoverPrev = kNoButton;
    m_nPageCount = PageCount();
    // A list that shrank since the scene was chosen shows its last page.
    m_nPage = std::clamp(m_nPage, 0, std::max(0, m_nPageCount - 1));
    ScanPage();
    if (!LoadPagePictures()) {
        m_bRunning = 0;
        m_nResult = -1;
        return;
    }
    ShowPage();
}

void CHMode::OnDecide() {
    const int hover = m_nHover;
    if (hover == kNoButton) return;
    if (hover < kGalleryBack) {
        if (!ChooseTabOrPage(hover)) return;
    } else if (hover == kGalleryBack) {
        PressButton(hover);
        ScriptSetResultInt(-1);
        FadeOut(0);
        m_bRunning = 0;
    } else {
        PressButton(hover);
        ChooseScene();
    }
    PresentAll();
    WaitKeyRelease(KEY_DECIDE);
}

void CHMode::ChooseScene() {
    const size_t s = static_cast<size_t>(m_nPage * kGallerySlots + (m_nHover - kGallerySlot0));
    if (s < m_List.entries.size() && m_List.entries[s].unlocked == 1) {
        ScriptSetResultInt(m_List.entries[s].sceneId);
        FadeOut(1);
        m_bRunning = 0;
        m_bSceneChosen = 1;
        return;
    }
    // A locked or empty slot: the redraw takes back the pressed look that OnDecide gave the
    // button.
    DrawAllButtons();
}

void CHMode::OnCancel() {
    WaitKeyRelease(KEY_CANCEL);
    ScriptSetResultInt(-1);
    FadeOut(0);
    m_bRunning = 0;
    WaitKeyRelease(KEY_CANCEL);
}

void CHMode::FadeOut(int stopMusic) {
    // Each step dims this still copy; dimming the screen itself would darken an already dimmed
    // picture again.
    CBuffer::CopyRect32(m_cbScreen, m_cbCompose, 0, 0, kW, kH, 0, 0);
    FadeSteps(224, -32, 7, kFadeMs, [&](int a) {
        DrawDimmed(m_cbCompose, a);
        // As a falls 224, 192, 160, the level climbs 31, 63, 95; the full stop is left to
        // StopMusic below.
        if (stopMusic == 1) SetMusicFade(31 + 32 * ((224 - a) / 32));
    });
    // However the steps ended (the last one, Ctrl, the effects off, or the window closed), the
    // scene the script goes on with starts on black and without the replay screen's music.
    FillScreenBlack();
    PresentAll();
    if (stopMusic == 1) StopMusic();
}

void CHMode::StopMusic() {
    g_nBgmState = 0;
    g_szBgmName[0] = '\0';
    g_SoundManager.Stop(SOUND_CH_BGM);
    // The fade set the channel's level directly: the next music starts from the player's setting.
    g_SoundManager.SetVolume(g_nBgmVolume, SOUND_CH_BGM);
}

void CHMode::SetMusicFade(int level) {
    if (level >= 255) {
        StopMusic();
        return;
    }
    // The value is an attenuation, so a higher one is quieter. With a setting of 40 and level 127
    // the addition is 60 * 127 / 255 = 29, giving 69.
    const int v = std::min(100, g_nBgmVolume + ((100 - g_nBgmVolume) * level) / 255);
    CSoundChannel& music = g_SoundManager.Channel(SOUND_CH_BGM);
    if (!music.buffer) return;
    music.attenuation = v;
    music.buffer->SetVolume(ToDirectSoundVolume(v));
}
