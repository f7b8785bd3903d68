#include "sound/SoundOpener.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "archive/ArcGlobals.h"
#include "archive/CArc.h"
#include "central/Central.h"
#include "platform/FileSystem.h"
#include "platform/Services.h"
#include "platform/Sjis.h"
#include "platform/TextCodec.h"
#include "savedata/Settings.h"
#include "sound/CharaCheck.h"
#include "sound/SoundGlobals.h"
#include "sound/SoundManager.h"
#include "sound/SoundReport.h"
#include "sound/SoundStorySeams.h"

namespace {

enum class Kind { Bgm, Env, Voice, Se, Unknown };

CArc*& s_voiceArchive = g_SoundState.m_pVoiceArchive;

char Fold(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool EqualsNoCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (Fold(a[i]) != Fold(b[i])) return false;
    return true;
}

Kind KindOf(std::string_view kind) {
    if (EqualsNoCase(kind, "bgm")) return Kind::Bgm;
    if (EqualsNoCase(kind, "env")) return Kind::Env;
    if (EqualsNoCase(kind, "cv")) return Kind::Voice;
    if (EqualsNoCase(kind, "se")) return Kind::Se;
    return Kind::Unknown;
}

// The longest prefix of at most max bytes that does not split a Shift-JIS pair.
std::string_view CutName(std::string_view name, size_t max) {
    size_t n = 0;
    while (n < name.size()) {
        size_t len = platform::IsCp932Lead(static_cast<unsigned char>(name[n])) && n + 1 < name.size() ? 2 : 1;
        if (n + len > max) break;
        n += len;
    }
    return name.substr(0, n);
}

// The name may be the remembered one itself, so it is copied before the field is cleared.
void Remember(char (&dst)[kSoundNameSize], std::string_view name) {
    const std::string cut(CutName(name.substr(0, name.find('\0')), kSoundNameSize - 1));
    std::memset(dst, 0, sizeof dst);
    std::memcpy(dst, cut.data(), cut.size());
}

bool LooseFileExists(const std::string& path) {
    platform::IFileSystem* fs = platform::GetServices().fileSystem;
    return fs && fs->IsFile(path);
}

CArc* VoiceArchive() {
    if (s_voiceArchive) return s_voiceArchive;
    ICentral* central = Central();
    return central ? central->VoiceArchive() : nullptr;
}

// The script waits for effect slot 0 when it was started in the waiting mode and really plays.
void WaitForSlot0(int channel) {
    if (channel == SOUND_CH_SE0 && g_nSeState == 3 && !g_SoundManager.Channel(SOUND_CH_SE0).name.empty())
        SeamSoundStory().WaitForEffectSlot0();
}

}  // namespace

void SetVoiceArchive(CArc* archive) { s_voiceArchive = archive; }

void SetSe0Volume() { g_nSe0Volume = g_nSeVolume; }

void StopSoundChannel(int channel) {
    if (channel < 0 || channel >= SOUND_CHANNEL_COUNT) return;
    CSoundChannel& c = g_SoundManager.Channel(channel);
    // A voice marked finished has its voice-timed sprite parts reset by the stop.
    if (channel == SOUND_CH_VOICE && !c.name.empty()) c.ended = 1;
    if (channel == SOUND_CH_SE0 && g_nSeState == 3 && !c.name.empty()) SeamSoundStory().EffectSlot0Over();
    g_SoundManager.Stop(channel);
}

void StopAllSe() {
    for (int ch = SOUND_CH_SE0; ch < SOUND_CHANNEL_COUNT; ++ch) StopSoundChannel(ch);
}

void StopVoice() { StopSoundChannel(SOUND_CH_VOICE); }

bool SeSlot0Waiting() { return g_nSeState == 3 && !g_SoundManager.Channel(SOUND_CH_SE0).name.empty(); }

namespace {

// The voice's ".cog" beside it, while a part picture is shown; a voice replayed from the
// backlog loads it but does not start the mouths.
void LoadVoiceLipSync(const std::string& name) {
    CCharaCheck* charaCheck = CharaCheck();
    if (!charaCheck || !SeamSoundStory().PartPictureShown()) return;
    const std::string cogName = name + ".cog";
    if (LoadWholeFile(cogName, g_pArcCv, "cv\\" + cogName, *charaCheck) && !SeamSoundStory().BacklogOpen())
        StartLipSync(cogName);
}

}  // namespace

int OpenSound(std::string_view kindWord, std::string_view givenName, int mode, int slot) {
    givenName = givenName.substr(0, givenName.find('\0'));
    const Kind kind = KindOf(kindWord);
    int channel = 0;
    switch (kind) {
        case Kind::Bgm:
        case Kind::Env: {
            const bool music = kind == Kind::Bgm;
            channel = music ? SOUND_CH_BGM : SOUND_CH_ENV;
            if (!g_SoundManager.Channel(channel).name.empty()) g_SoundManager.Stop(channel);
            (music ? g_nBgmState : g_nEnvState) = mode == 0 ? 2 : 1;
            if ((music ? g_bBgmOn : g_bSeOn) != 1) {
                // Kept, so that the sound can be started again once it is switched on.
                Remember(music ? g_szBgmName : g_szEnvName, givenName);
                return 1;
            }
            break;
        }
        case Kind::Voice:
            if (g_bVoiceOn != 1) return 1;
            channel = SOUND_CH_VOICE;
            break;
        case Kind::Se:
            slot = std::clamp(slot, 0, 15);
            if (!g_SoundManager.Channel(SOUND_CH_SE0 + slot).name.empty()) StopSoundChannel(SOUND_CH_SE0 + slot);
            if (mode == 0) {
                g_nSeState = 1;
            } else if (mode == 1) {
                StopAllSe();
                slot = 0;
                g_nSeState = 3;
            } else if (mode == 2) {
                g_nSeState = 2;
            }
            if (g_bSeOn != 1) return 1;
            channel = SOUND_CH_SE0 + slot;
            break;
        case Kind::Unknown:
        default:
            ReportSoundError("デバッグ", "サウンドのディレクトリ指定が間違っています。");
            return 0;
    }

    // Candidates: a name without extension is tried as Ogg, then WAVE (and a voice has its
    // lip-sync file beside it); a name with one is taken as given.
    const bool hasExtension = givenName.find('.') != std::string_view::npos;
    const size_t limit = hasExtension ? 31 : 27;
    std::string name(givenName);
    if (name.size() > limit) {
        ShowEngineError(platform::Utf8ToCp932("ファイル名の指定が長すぎます\n「 ") + name +
                        platform::Utf8ToCp932(" 」"));
        name = std::string(CutName(name, limit));
    }
    const std::string oggName = hasExtension ? name : name + ".ogg";
    const std::string wavName = hasExtension ? name : name + ".wav";

    if (channel == SOUND_CH_VOICE) {
        uint32_t position = 0;
        int index = 127;
        if (FindVoicePrefixA(oggName, &position)) {
            if (!(g_nVoiceGroupBits & 1)) return 1;
            index = 4 + static_cast<int>(position);
        } else if (FindVoicePrefixB(oggName, &position)) {
            if (!(g_nVoiceGroupBits & 2)) return 1;
            index = static_cast<int>(position);
        }
        g_nVoiceCharIndex = index;
        if (g_abCharVoiceOn[static_cast<size_t>(index)] == 0) return 1;
        CSoundChannel& voice = g_SoundManager.Channel(SOUND_CH_VOICE);
        if (!voice.name.empty()) {
            voice.ended = 1;
            g_SoundManager.Stop(SOUND_CH_VOICE);
        }
    }
    if (channel == SOUND_CH_BGM) {
        CSoundChannel& music = g_SoundManager.Channel(SOUND_CH_BGM);
        GetBgmLoopPoints(oggName, &music.loopStart, &music.loopEnd);
    }

    const std::string folder = kind == Kind::Bgm ? "bgm\\" : kind == Kind::Voice ? "cv\\" : "se\\";
    const std::string looseOgg = folder + oggName;
    const std::string looseWav = folder + wavName;

    if (channel == SOUND_CH_VOICE && !g_pArcCv) {
        // The voice archive is open only while a voice plays; the voice channel closes it.
        CArc* archive = VoiceArchive();
        g_pArcCv = archive && archive->Reopen() ? archive : nullptr;
    }
    CArc* archive = channel == SOUND_CH_BGM ? g_pArcBgm : channel == SOUND_CH_VOICE ? g_pArcCv : g_pArcSe;

    // While skipping, effects are left out but otherwise treated as played.
    const bool leaveOut = channel >= SOUND_CH_SE0 && SeamSoundStory().Skipping();
    auto play = [&](const std::string& source, CArc* from) {
        return leaveOut ? 1 : g_SoundManager.Play(source, channel, from);
    };
    const std::string* found = nullptr;
    int played = 0;
    if (LooseFileExists(looseOgg)) {
        played = play(looseOgg, nullptr);
        found = &oggName;
    } else if (LooseFileExists(looseWav)) {
        played = play(looseWav, nullptr);
        found = &wavName;
    } else if (!archive) {
        WaitForSlot0(channel);
        return 1;
    } else if (archive->GetSize(oggName) != -1) {
        played = play(oggName, archive);
        found = &oggName;
    } else if (archive->GetSize(wavName) != -1) {
        played = play(wavName, archive);
        found = &wavName;
    } else {
        ReportSoundError("警告", "「 " + platform::Cp932ToUtf8(name) + " 」　サウンドファイルオープンに失敗しました。");
        return 0;
    }
    if (!played) return 0;
    // The mouths follow a voice that is heard.
    if (channel == SOUND_CH_VOICE && !hasExtension) LoadVoiceLipSync(name);

    if (channel == SOUND_CH_BGM)
        Remember(g_szBgmName, *found);
    else if (channel == SOUND_CH_ENV)
        Remember(g_szEnvName, *found);
    else if (channel >= SOUND_CH_SE0)
        Remember(g_szSeName, *found);
    WaitForSlot0(channel);
    return 1;
}
