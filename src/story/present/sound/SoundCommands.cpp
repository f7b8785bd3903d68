/*
 * Carries out the script's commands for voice, music, environment sound, sound effects and movies,
 * and offers voice playback to the message windows. SoundCommandTable pairs the command names with
 * their handlers, and InstallSoundCommands registers them. The handlers read their arguments by
 * position through cmdarg and work on shared sound names, play states and switches. Stopping music
 * or environment sound either starts a fade or clears the name and state and stops the channel at
 * once.
 */
#include "story/present/sound/SoundCommands.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "central/AppSeams.h"
#include "central/Central.h"
#include "platform/FilePath.h"
#include "platform/TextCodec.h"
#include "story/script/ReadMarks.h"
#include "savedata/Settings.h"
#include "sound/SoundFade.h"
#include "sound/SoundGlobals.h"
#include "sound/SoundManager.h"
#include "sound/SoundOpener.h"
#include "sound/movie/AviPlayer.h"
#include "story/script/ArgRead.h"
#include "story/present/window/MsgSeams.h"
#include "story/present/text/TextState.h"
#include "story/script/CommandArgs.h"
#include "story/script/CommandTable.h"
#include "story/script/ScriptContext.h"
#include "story/script/ScriptModes.h"
#include "story/script/ScriptNode.h"
#include "story/script/ScriptTables.h"
#include "story/script/WaitState.h"

namespace {

constexpr int kDefaultFadeMs = 1200;

ScriptNode* Variable(std::string_view name) { return g_ScriptRoot.m_pVars.Find(name); }

// Gives a variable another type; its old value is dropped (the setters make a new one).
void Retype(ScriptNode* node, char type) {
    if (node->m_cType == type) return;
    node->m_pChild.reset();
    node->m_pValue.reset();
    node->m_nValueSize = 0;
    node->m_cType = type;
}

// The remembered music name without its extension (the last four characters).
std::string_view BgmNameStem() {
    // Assumes a dot and three letters: "abc.ogg" gives "abc", while a name under four characters
    // is returned whole.
    std::string_view name(g_szBgmName);
    return name.size() < 4 ? name : name.substr(0, name.size() - 4);
}

// A fade needs the channel's switch and the fade setting both at 1, no request for an immediate
// stop, and no skipping.
bool FadeAllowed(int switchOn, int immediate) {
    return switchOn == 1 && g_bSoundFades == 1 && immediate == 0 && !IsSkipping();
}

int FadeTime() {
    // Zero selects the default of 1200 ms, so an immediate stop has to be asked for with argument
    // 0 instead.
    int t = cmdarg::Int(1);
    return t == 0 ? kDefaultFadeMs : t;
}

}  // namespace

void Cmd_cv() {
    const std::string_view prefix = cmdarg::String(0);
    if (ScriptNode* v = Variable("cv"))
        v->SetString(prefix);
    else
        g_ScriptRoot.m_pVars.AddString("cv", prefix);
}

void Cmd_bgmon() {
    ScriptNode* bgm = Variable("bgm");
    // An integer argument only records the value in an existing "bgm" variable; no sound is opened
    // or stopped.
    if (g_anArgType[0] == ST_INT) {
        if (bgm) {
            Retype(bgm, ST_INT);
            bgm->SetInt(cmdarg::Int(0));
        }
        return;
    }
    if (!cmdarg::IsString(0)) return;
    const std::string name(cmdarg::String(0));
    // The music already playing (or kept while music is off) goes on.
    if (BgmNameStem() == name) return;
    if (bgm) {
        Retype(bgm, ST_STRING);
        bgm->SetString(name);
    }
    OpenSound("bgm", name, cmdarg::Int(1), 0);
}

void Cmd_bgmoff() {
    // The variable is emptied in its own type before the hold check, so the script sees no music
    // even when a hold lets it play on.
    if (ScriptNode* bgm = Variable("bgm")) {
        if (bgm->m_cType == ST_STRING)
            bgm->SetString("");
        else if (bgm->m_cType == ST_INT)
            bgm->SetInt(0);
    }
    if (g_bBgmHold != 0 || g_szBgmName[0] == '\0') return;
    // On this path the name and state are not cleared here; only the immediate stop below does
    // that itself.
    if (FadeAllowed(g_bBgmOn, cmdarg::Int(0))) {
        StartFadeOut(SOUND_CH_BGM, g_nBgmVolume, FadeTime());
        return;
    }
    g_nBgmState = 0;
    g_szBgmName[0] = '\0';
    g_SoundManager.Stop(SOUND_CH_BGM);
}

void Cmd_envon() { OpenSound("env", cmdarg::String(0), cmdarg::Int(1), 0); }

void Cmd_envoff() {
    if (g_szEnvName[0] == '\0') return;
    // Environment sound has no switch or volume of its own here and follows those of the sound
    // effects.
    if (FadeAllowed(g_bSeOn, cmdarg::Int(0))) {
        StartFadeOut(SOUND_CH_ENV, g_nSeVolume, FadeTime());
        return;
    }
    g_nEnvState = 0;
    g_szEnvName[0] = '\0';
    g_SoundManager.Stop(SOUND_CH_ENV);
}

void Cmd_seon() { OpenSound("se", cmdarg::String(0), cmdarg::Int(1), cmdarg::Int(2)); }

void Cmd_seoff() {
    const int slot = cmdarg::Int(0);
    if (slot == -1) {
        StopAllSe();
        return;
    }
    // Slots outside 0 to 15 go to the nearest end: 20 stops slot 15 and -5 stops slot 0.
    StopSoundChannel(SOUND_CH_SE0 + std::clamp(slot, 0, 15));
}

void Cmd_cvon() {
    // Must run before m_pReadMark is read below, which relies on the mark it finds or makes.
    MarkRead();
    const std::string name(cmdarg::String(0));
    // Set before the playback decision, so the backlog gets the voice name even when the voice is
    // not played now.
    SetBacklogVoiceName(name);
    const bool normalSpeed = (g_nSkipState == SKIP_NORMAL || g_nSkipState == SKIP_SHOW_REST) && g_nTextSpeed < 4;
    // Text not read further before: the mark MarkRead has just found or made.
    const ScriptNode* mark = g_ScriptRoot.m_pReadMark;
    // At m_nLine 41 a mark of 42 or less counts as unread and the voice plays even while skipping;
    // 43 or more counts as read.
    const bool unread = g_bSkipReadOnly == 1 && mark && mark->GetInt() <= g_ScriptRoot.m_nLine + 1;
    if (normalSpeed || unread) OpenSound("cv", name, 1, 0);
}

void Cmd_cvoff() { StopVoice(); }

void Cmd_avi() {
    // The script waits until a click on the story screen stops the clip, whether it plays or not.
    g_WaitState = PND_AVI;
    const std::string_view name = cmdarg::String(0);
    if (platform::IsBareFileName(name)) PlayAvi(std::string(name) + ".avi");
}

void Cmd_movie() {
    const std::string_view name = cmdarg::String(0);
    std::string path = "movie\\" + std::string(name);
    if (!platform::IsBareFileName(name)) {
        // A name that would leave the movie folder is not opened.
        ShowEngineError(platform::Utf8ToCp932("ムービーの読み込みエラーです。\n") + path);
        return;
    }
    CFilePath split(path);
    split.Split();
    // "op" becomes "movie\op.mpg", while a name that brings its own extension keeps it.
    if (split.Extension().empty()) path += ".mpg";
    SeamModes().RunMovieMode(path, cmdarg::Int(1), cmdarg::Int(2));
}

std::span<const CommandBinding> SoundCommandTable() {
    // Static storage keeps the returned span valid after the function returns.
    static constexpr CommandBinding kTable[] = {
        {"cv", &Cmd_cv},
        {"bgmon", &Cmd_bgmon},
        {"bgmoff", &Cmd_bgmoff},
        {"envon", &Cmd_envon},
        {"envoff", &Cmd_envoff},
        {"seon", &Cmd_seon},
        {"seoff", &Cmd_seoff},
        {"cvon", &Cmd_cvon},
        {"cvoff", &Cmd_cvoff},
        {"avi", &Cmd_avi},
        {"movie", &Cmd_movie},
    };
    return kTable;
}

namespace {

class SoundMsgSeamImpl final : public IMsgSound {
public:
    void PlayVoice(std::string_view nameSjis) override { OpenSound("cv", nameSjis, 1, 0); }
    // The :: is needed: without it the method would call itself without end.
    void StopVoice() override { ::StopVoice(); }
};

SoundMsgSeamImpl s_msgSeam;

}  // namespace

IMsgSound& SoundMsgSeam() { return s_msgSeam; }

void InstallSoundCommands() { RegisterCommands(SoundCommandTable()); }
