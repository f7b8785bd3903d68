// What each item of the settings screen does when it acts, the settings the screen hands the
// story screen when it is left, and the reset to the defaults.
#include <algorithm>
#include <cstring>
#include <string>

#include "graphics/CAntiFont.h"
#include "graphics/VirtualScreen.h"
#include "modes/config/ConfigMode.h"
#include "modes/config/FontList.h"
#include "platform/KeyManager.h"
#include "platform/PathSplit.h"
#include "platform/ScreenPresenter.h"
#include "sound/SoundManager.h"
#include "sound/SoundOpener.h"
#include "sound/movie/DirectShow.h"
#include "story/present/backlog/BacklogView.h"
#include "story/present/text/TextState.h"
#include "story/present/text/Typewriter.h"
#include "story/present/window/MessageWindow.h"
#include "story/present/window/MsgWindowDraw.h"
#include "story/script/ScriptContext.h"
#include "story/script/ScriptTables.h"
#include "story/script/StorySeams.h"
#include "story/script/WaitState.h"

using namespace platform;

namespace {

void SetVolumeWhenReady(int v, int channel) {
    if (g_bSoundReady) g_SoundManager.SetVolume(v, channel);
}

// The length is bounded by the array, so a face that fills it without a terminating zero is not
// read past its end.
std::string_view FaceOf(const char (&face)[kFontFaceSize]) { return {face, strnlen(face, kFontFaceSize)}; }


// Each prefix-table entry with the per-character index it stands for: table B first.
template <typename F>
void ForEachVoiceEntry(F&& f) {
    // The index counts through table B from 0 and through table A from 4, so A's first entry is
    // index 4 and its third is 6. The per-character arrays are addressed with this index.
    const auto b = VoicePrefixTableB();
    for (size_t i = 0; i < b.size(); ++i) f(b[i], static_cast<int>(i));
    const auto a = VoicePrefixTableA();
    for (size_t i = 0; i < a.size(); ++i) f(a[i], 4 + static_cast<int>(i));
}

}  // namespace

// Several prefixes may name the same slider; each of them gets the clamped value, so 130 is stored
// as 100.
void SetCharVolume(int value, int item) {
    const int v = std::clamp(value, 0, 100);
    ForEachVoiceEntry([&](const VoicePrefix& e, int index) {
        if (e.volumeItem == item) g_anCharVoiceVolume[static_cast<size_t>(index)] = v;
    });
}

// The first entry that names a slider decides its knob, and done skips later entries for it. An
// item number outside the table is passed over before it can index done.
void CConfigMode::SetCharVolumeKnobs() {
    bool done[kItemCount] = {};
    ForEachVoiceEntry([&](const VoicePrefix& e, int index) {
        if (e.volumeItem < 0 || e.volumeItem >= kItemCount || done[e.volumeItem]) return;
        done[e.volumeItem] = true;
        SetSlider(e.volumeItem, g_anCharVoiceVolume[static_cast<size_t>(index)]);
    });
}

void CConfigMode::SetCharVoiceSwitches() {
    bool done[kItemCount] = {};
    ForEachVoiceEntry([&](const VoicePrefix& e, int index) {
        if (e.switchItem < 0 || e.switchItem >= kItemCount || done[e.switchItem]) return;
        done[e.switchItem] = true;
        // The item's state is the inverse of the setting: a live 1 gives word1 0, and anything
        // else shows as pressed.
        m_Items[static_cast<size_t>(e.switchItem)].word1 = g_abCharVoiceOn[static_cast<size_t>(index)] == 1 ? 0 : 1;
    });
}

void CConfigMode::SwitchScreenMode(int mode) {
    if (ScreenPresenter* d = m_context.display) d->SetScreenMode(mode);
    g_nScreenMode = mode;
}

// ---- Sound switches

void CConfigMode::ApplyMusicSwitch(int on) {
    // Switched off, the script variable is given the name of the music, and switching on reads the
    // name back from there to start it again. The variable's type decides: a string takes the
    // name, an integer takes g_bBgmHold, and just the string can restart the music.
    ScriptNode* bgm = g_ScriptRoot.m_pVars.Find("bgm");
    g_bBgmOn = on;
    if (!on) {
        if (bgm && bgm->m_cType == ST_STRING) bgm->SetString(g_szBgmName);
        else if (bgm && bgm->m_cType == ST_INT) bgm->SetInt(g_bBgmHold);
        if (g_szBgmName[0]) g_SoundManager.Stop(SOUND_CH_BGM);
    } else if (bgm && bgm->m_cType == ST_STRING && bgm->GetString() && bgm->GetString()[0] && g_nBgmState == 2) {
        const std::string name = bgm->GetString();
        OpenSound("bgm", name, 0, 0);
    }
    // The movie's sound follows the music switch.
    if (CDirectShow* movie = MoviePlayer()) {
        // Switching on sends the movie the volume it reports itself. -10000 is the silent end of
        // DirectShow's scale, which counts in hundredths of a decibel.
        if (on) movie->SetVolume(movie->GetVolume());
        else if (movie->HasAudio()) movie->SetAudioLevel(-10000);
    }
}

void CConfigMode::ApplySeSwitch(int on) {
    g_bSeOn = on;
    if (!on) {
        g_SoundManager.Stop(SOUND_CH_ENV);
        // Stopping slot 0 releases a wait of the script for it.
        StopSoundChannel(SOUND_CH_SE0);
    } else if (g_szEnvName[0] && g_nEnvState == 2) {
        // Of the two channels stopped above, the env one is started again; a sound cut off in slot
        // 0 stays off.
        const std::string name = g_szEnvName;
        OpenSound("env", name, 0, 0);
    }
}

void CConfigMode::ApplyVoiceSwitch(int on) {
    g_bVoiceOn = on;
    if (!on) StopVoice();
}

void CConfigMode::SetMusicVolume(int v) {
    m_Work.m_nBgmVolume = g_nBgmVolume = v;
    SetVolumeWhenReady(v, SOUND_CH_BGM);
    if (CDirectShow* movie = MoviePlayer()) movie->SetVolume(v);
}

// ---- Items

void CConfigMode::ApplyItem(int item) {
    // The item's state must already be in m_Items: OnDecide selects or toggles, and DragSlider
    // moves the knob, before DrawOrApplyItem comes here.
    ConfigRecord& w = m_Work;
    const ButtonDef& b = m_Items[static_cast<size_t>(item)];
    const bool selected = b.word1 == 1;
    const int v = KindOf(item) == Kind::Slider ? SliderValue(item) : 0;
    const int on = b.word1 ? 0 : 1;  // a switch pressed is off
    switch (item) {
        case 2:
        case 3:
            if (!selected) break;
            w.m_nScreenMode = item - 2;
            // The switch sets the live mode itself; without a display only the setting moves.
            SwitchScreenMode(w.m_nScreenMode);
            break;
        case 4:
        case 5:
            if (selected) w.m_bNoEffect = g_bEffectsOff = item - 4;
            break;
        case 6:
        case 7:
            if (!selected) break;
            w.m_bCursorGlide = g_bCursorGlide = item == 6 ? 1 : 0;
            if (m_pKeyManager) m_pKeyManager->Mouse().SetGlideSwitch(g_bCursorGlide != 0);
            break;
        case 8:
        case 9:
        case 10:
        case 11:
            if (selected) w.m_nTextSpeed = g_nTextSpeed = item - 8;
            break;
        case 12:
            // One knob sets two values: 50 gives 50 * 200 / 100 = 100 ms a character and 50 * 4 /
            // 100 = 2 seconds. The division drops the rest, so 99 still gives 3 seconds.
            w.m_nAutoMsPerChar = g_nAutoMsPerChar = std::min(v * 200 / 100, 200);
            w.m_nAutoBaseSec = g_nAutoBaseSec = std::min(v * 4 / 100, 4);
            break;
        case 13:
            DrawOrApplyItem(13, 0, m_ScreenView);
            break;
        case 14:
        case 15: {
            const int count = FontCount();
            if (count <= 0) break;
            int index = m_nFontIndex + (item == 14 ? -1 : 1);
            // A face not in the list starts from the first or the last face.
            if (m_nFontIndex < 0) index = item == 14 ? count - 1 : 0;
            // The list wraps at both ends: with three faces, going back from 0 gives -1 and then
            // 2, going on from 2 gives 3 and then 0.
            if (index < 0) index = count - 1;
            if (index > count - 1) index = 0;
            std::string_view name;
            if (GetFontName(index, name)) {
                m_nFontIndex = index;
                // Clearing first removes the tail of a longer old name, and the copy stops one
                // byte short so that a zero remains.
                std::memset(w.m_szFontFace, 0, sizeof w.m_szFontFace);
                std::memcpy(w.m_szFontFace, name.data(), std::min(name.size(), sizeof w.m_szFontFace - 1));
            }
            DrawOrApplyItem(13, 0, m_ScreenView);
            break;
        }
        case 16:
        case 17:
            if (selected) w.m_bSkipReadOnly = g_bSkipReadOnly = item == 16 ? 1 : 0;
            break;
        case 18:
        case 19:
            if (selected) w.m_bStopVoiceOnClick = g_bVoiceStopOnClick = item == 18 ? 1 : 0;
            break;
        case 20:
            DrawOrApplyItem(20, 0, m_ScreenView);
            break;
        case 21:
            // g_nWindowOpacity keeps its old value, since ApplyFontAndOpacity compares the two to
            // find out whether there is anything to redraw.
            w.m_nWindowOpacity = v;
            DrawOrApplyItem(20, 0, m_ScreenView);
            break;
        case 24:
            SetMusicVolume(v);
            break;
        case 25:
            w.m_bBgmOn = on;
            ApplyMusicSwitch(on);
            break;
        case 26:
            w.m_nVoiceVolume = g_nVoiceVolume = v;
            SetVolumeWhenReady(v, SOUND_CH_VOICE);
            break;
        case 27:
            w.m_bVoiceOn = on;
            ApplyVoiceSwitch(on);
            break;
        case 28:
            w.m_nSeVolume = g_nSeVolume = v;
            SetVolumeWhenReady(v, SOUND_CH_ENV);
            SetVolumeWhenReady(v, SOUND_CH_SE0);
            break;
        case 29:
            w.m_bSeOn = on;
            ApplySeSwitch(on);
            break;
        case 30:
        case 31:
            if (selected) w.m_bVoiceDucking = g_bVoiceDucking = item == 30 ? 1 : 0;
            break;
        case 32:
        case 33:
        case 34:
        case 35:
            if (!selected) break;
            {
                // Items 32 and 33 stand for bit 1, items 34 and 35 for bit 2; the even one sets
                // it, the odd one clears it. With both bits set, item 33 turns 3 into 2.
                const int bit = item < 34 ? 1 : 2;
                const bool set = item == 32 || item == 34;
                w.m_nVoiceGroups = g_nVoiceGroupBits = set ? (g_nVoiceGroupBits | bit) : (g_nVoiceGroupBits & ~bit);
            }
            break;
        case 36:
        case 38:
        case 40:
            SetCharVolume(v, item);
            w.m_anCharVolume = g_anCharVoiceVolume;
            break;
        case 37:
        case 39:
        case 41:
            ForEachVoiceEntry([&](const VoicePrefix& e, int index) {
                if (e.switchItem == item) g_abCharVoiceOn[static_cast<size_t>(index)] = on;
            });
            w.m_abCharVoiceOn = g_abCharVoiceOn;
            break;
        default:
            break;
    }
}

// ---- Leaving and reset

void CConfigMode::ApplyFontAndOpacity() {
    std::string_view face = FaceOf(m_Work.m_szFontFace);
    if (face.empty()) face = FaceOf(m_Default.m_szFontFace);
    m_Work.m_nWindowOpacity = std::clamp(m_Work.m_nWindowOpacity, 0, 100);
    // With nothing changed, no font is made and no text redrawn. The face is compared without
    // regard to case, so Arial and ARIAL count as the same.
    if (platform::EqualsNoCaseAscii(face, FontFace()) && g_nWindowOpacity == m_Work.m_nWindowOpacity) return;
    g_nWindowOpacity = m_Work.m_nWindowOpacity;
    SetFontFace(face);
    // The face has to be set before the font is made from it, and the cell width is read from the
    // font just made.
    VS_CreateFont(g_pvsScreen, FontFace(), g_nFontHeight);
    g_nFontWidth = CAntiFont::CellWidth();
    // While the script waits in the backlog, the backlog's page is drawn in the new font and the
    // message window is left alone.
    if (g_WaitState == PND_BACKLOG) {
        BacklogDrawPage();
        return;
    }
    MessageWindow* w = MsgCurrentWindow();
    if (!w || w->m_nState != WND_SHOWN) return;
    // The page so far and the part of the message already typed.
    std::string text(PageText());
    const ScriptContext& ctx = g_ScriptRoot;
    // While the typewriter runs, the characters from m_pTextStart up to m_pTextPos are added;
    // three bytes into HELLO that is HEL. With the position still at the start nothing is added.
    if (SeamEffects().RunningEffect() == kEffectTypewriter && ctx.m_pTextStart && ctx.m_pTextPos &&
        ctx.m_pTextPos > ctx.m_pTextStart)
        text.append(ctx.m_pTextStart, ctx.m_pTextPos);
    MsgRedrawWindowText(text.c_str(), 0);
}

void CConfigMode::ResetToDefaults() {
    // The record is replaced as a whole, then the live settings are brought to it. The face and
    // the opacity stay in the record until ApplyFontAndOpacity runs, and redrawing the page is
    // left to the caller.
    m_Work = m_Default;
    ConfigRecord& w = m_Work;
    SwitchScreenMode(w.m_nScreenMode);
    g_bEffectsOff = w.m_bNoEffect;
    g_bCursorGlide = w.m_bCursorGlide;
    if (m_pKeyManager) m_pKeyManager->Mouse().SetGlideSwitch(g_bCursorGlide != 0);
    g_nTextSpeed = w.m_nTextSpeed;
    g_nAutoMsPerChar = w.m_nAutoMsPerChar;
    g_nAutoBaseSec = w.m_nAutoBaseSec;
    g_bSkipReadOnly = w.m_bSkipReadOnly;
    g_bVoiceStopOnClick = w.m_bStopVoiceOnClick;
    // The volume goes before the switch: SetMusicVolume also sets the movie's volume, and with the
    // default off the switch must silence it afterwards.
    SetMusicVolume(w.m_nBgmVolume);
    ApplyMusicSwitch(w.m_bBgmOn);
    g_nVoiceVolume = w.m_nVoiceVolume;
    SetVolumeWhenReady(w.m_nVoiceVolume, SOUND_CH_VOICE);
    ApplyVoiceSwitch(w.m_bVoiceOn);
    g_nSeVolume = w.m_nSeVolume;
    SetVolumeWhenReady(w.m_nSeVolume, SOUND_CH_ENV);
    SetVolumeWhenReady(w.m_nSeVolume, SOUND_CH_SE0);
    ApplySeSwitch(w.m_bSeOn);
    g_bVoiceDucking = w.m_bVoiceDucking;
    g_nVoiceGroupBits = w.m_nVoiceGroups;
    g_anCharVoiceVolume = w.m_anCharVolume;
    g_abCharVoiceOn = w.m_abCharVoiceOn;
    SetCharVolumeKnobs();
    SetCharVoiceSwitches();
}
