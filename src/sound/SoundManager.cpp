#include "sound/SoundManager.h"

#include "sound/CharaCheck.h"

#include <algorithm>
#include <chrono>
#include <cstring>

#include "archive/ArcGlobals.h"
#include "archive/CArc.h"
#include "platform/AudioDevice.h"
#include "platform/FileSystem.h"
#include "platform/Services.h"
#include "platform/Sjis.h"
#include "platform/TextCodec.h"
#include "savedata/Settings.h"
#include "sound/SoundEvents.h"
#include "sound/SoundOpener.h"
#include "sound/SoundReport.h"
#include "sound/SoundVolume.h"

CSoundManager g_SoundManager;

namespace {

const char kWarning[] = "警告";
const char kDebug[] = "デバッグ";

// Lower-cased extension (with the dot) of a name, or empty when it has none.
std::string Extension(std::string_view name) {
    size_t dot = name.rfind('.');
    if (dot == std::string_view::npos) return {};
    std::string ext(name.substr(dot));
    for (char& ch : ext)
        if (ch >= 'A' && ch <= 'Z') ch = static_cast<char>(ch - 'A' + 'a');
    return ext;
}

// The part of a loose path after its last separator, stepping over Shift-JIS pairs so that
// a trail byte 0x5C is not taken for a backslash.
std::string_view BaseName(std::string_view path) {
    // A lead byte without a following byte is treated as a single character, so a truncated name
    // does not read past the end.
    size_t start = 0;
    for (size_t i = 0; i < path.size(); ++i) {
        unsigned char b = static_cast<unsigned char>(path[i]);
        if (platform::IsCp932Lead(b) && i + 1 < path.size()) {
            ++i;
            continue;
        }
        if (b == '\\' || b == '/') start = i + 1;
    }
    return path.substr(start);
}

ArcEntryReader OpenSource(std::string_view name, CArc* archive) {
    if (archive) return archive->SeekEntry(name);
    auto* fs = platform::GetServices().fileSystem;
    if (!fs) return {};
    std::shared_ptr<platform::IFile> file = fs->OpenRead(name);
    if (!file) return {};
    // Read before the file is moved into the reader: inside the one call, the order of the two
    // arguments would be unspecified.
    uint64_t size = file->Size();
    return ArcEntryReader(std::move(file), 0, size);
}

}  // namespace

CSoundManager::~CSoundManager() { Release(); }

int CSoundManager::Init(ISoundEvents* events) { return OpenDevice(events) ? CreateChannels() : 0; }

int CSoundManager::OpenDevice(ISoundEvents* events) {
    // Makes a second Init possible. It also clears the report target and m_events, so both are set
    // after it.
    Release();
    // Not owned, and called from the refill thread, so it must stay alive until Release.
    m_events = events;
    SetSoundReportTarget(events);
    m_device = platform::GetServices().audio;
    if (!m_device || !m_device->Open(&m_mixer)) {
        m_device = nullptr;
        ReportSoundError(kWarning, "DirectSoundが使用できません。");
        g_bSoundReady = 0;
        return 0;
    }
    return 1;
}

int CSoundManager::CreateChannels() {
    for (int ch = 0; ch < SOUND_CHANNEL_COUNT; ++ch) {
        if (!CreateChannel(ch)) {
            ReportSoundError(kDebug, "DirectSoundのセカンダリバッファ生成に失敗しました。");
            g_bSoundReady = 0;
            return 0;
        }
    }
    g_bSoundReady = 1;
    return 1;
}

int CSoundManager::CreateChannel(int channel) {
    if (channel < 0 || channel >= SOUND_CHANNEL_COUNT) return 0;
    CSoundChannel& c = Channel(channel);
    // A channel that already exists is kept as it is, with its sound.
    if (c.buffer) return 1;
    bool fast = channel == SOUND_CH_BGM || channel == SOUND_CH_VOICE;
    c.format = {fast ? 44100u : 22050u, static_cast<uint16_t>(channel == SOUND_CH_VOICE ? 1 : 2), 16};
    // Two seconds, one for each half: music has 44100 * 4 = 176400 bytes a second and a ring of
    // 352800.
    c.bufferBytes = 2 * c.format.BytesPerSecond();
    // Must hold at least one half of the ring, since the fill functions build a whole half here.
    c.pcm = decltype(c.pcm)(CSoundChannel::kPcmBytes);
    c.buffer = std::make_unique<CSoundBuffer>(c.format, c.bufferBytes, &c.notify, platform::IAudioDevice::kRate);
    ApplyVolume(channel == SOUND_CH_BGM ? g_nBgmVolume : channel == SOUND_CH_VOICE ? g_nVoiceVolume : g_nSeVolume,
                channel);
    c.notify.Attach(&m_refillEvents, channel);
    m_refillEvents.Clear(channel);
    c.stopAck.Reset();
    c.endHalf = -1;
    c.ended = 0;
    // Comes after the notifications are attached and the old events cleared, because from here on
    // the mixer may run the buffer.
    m_mixer.Attach(c.buffer.get());
    if (!m_refillThread.joinable()) {
        // Takes back the Quit of an earlier Release; otherwise the new thread would end as soon as
        // no event was pending.
        m_refillEvents.Restart();
        m_refillThread = std::thread([this] { RefillThread(); });
    }
    return 1;
}

void CSoundManager::Release() {
    for (int ch = 0; ch < SOUND_CHANNEL_COUNT; ++ch)
        if (g_bSoundReady) Stop(ch);
    if (m_device) {
        m_device->Close();
        m_device = nullptr;
    }
    EndRefillThread();
    for (CSoundChannel& c : m_channels) {
        if (c.buffer) {
            m_mixer.Detach(c.buffer.get());
            c.buffer.reset();
        }
        c.ogg.Close();
        c.wave.Close();
        c.name.clear();
        c.sourceArc = nullptr;
        c.endHalf = -1;
        c.ended = 0;
        c.loopStart = c.loopEnd = -1;
    }
    g_bSoundReady = 0;
    SetSoundReportTarget(nullptr);
    m_events = nullptr;
}

void CSoundManager::ApplyVolume(int attenuation, int channel) {
    CSoundChannel& c = Channel(channel);
    if (!c.buffer) return;
    c.attenuation = std::clamp(attenuation, 0, 100);
    c.buffer->SetVolume(ToDirectSoundVolume(c.attenuation));
}

int CSoundManager::SetVolume(int attenuation, int channel) {
    if (!g_bSoundReady || channel < 0 || channel >= SOUND_CHANNEL_COUNT) return 0;
    ApplyVolume(attenuation, channel);
    return 0;
}

int CSoundManager::PlainVolume(int channel) const {
    if (channel == SOUND_CH_BGM) return g_nBgmVolume;
    if (channel == SOUND_CH_VOICE) return g_nVoiceVolume;
    return g_nSeVolume;
}

int CSoundManager::StartVolume(int channel) const {
    if (channel == SOUND_CH_SE0) {
        // Takes over the current effect setting, so slot 0 starts at the same level as the other
        // slots.
        SetSe0Volume();
        return g_nSe0Volume;
    }
    if (channel != SOUND_CH_VOICE) return PlainVolume(channel);
    // Keeps an index read from a saved state inside the table.
    int index = std::clamp(g_nVoiceCharIndex, 0, static_cast<int>(kCharVoiceCount) - 1);
    // The character's value takes its share of the range left above the voice setting: 20 with a
    // character value of 50 gives 20 + 80 * 50 / 100 = 60. It can make a voice quieter, not
    // louder.
    return g_nVoiceVolume + (100 - g_nVoiceVolume) * g_anCharVoiceVolume[static_cast<size_t>(index)] / 100;
}

// Voices and the effect slots above 0 do not loop. The states are read at each refill, so a change
// takes effect from the next half on.
bool CSoundManager::Loops(int channel) const {
    return (channel == SOUND_CH_BGM && g_nBgmState == 2) || (channel == SOUND_CH_ENV && g_nEnvState == 2) ||
           (channel == SOUND_CH_SE0 && g_nSeState == 2);
}

// The source is opened before the channel's lock is taken: the channel is idle then and its name
// empty, so HandleEvent leaves the decoders alone.
int CSoundManager::Play(std::string_view name, int channel, CArc* archive) {
    if (!g_bSoundReady || channel < 0 || channel >= SOUND_CHANNEL_COUNT) return 0;
    CSoundChannel& c = Channel(channel);
    if (!c.buffer) return 0;
    if (name.find('.') == std::string_view::npos) {
        ReportSoundError(kDebug, "不正なBGMが指定されました。");
        return 0;
    }
    std::string ext = Extension(name);
    std::string shown = platform::Cp932ToUtf8(name);
    if (ext != ".ogg" && ext != ".wav") {
        ReportSoundError(kDebug, "指定サウンドファイル：" + shown + " は不正なファイルです。");
        return 0;
    }
    // Stop leaves a channel idle; a channel still holding a source is closed first so that
    // nothing of the previous sound stays open.
    if (!c.name.empty()) Stop(channel);
    c.sourceArc = archive;
    ArcEntryReader reader = OpenSource(name, archive);
    if (ext == ".ogg") {
        if (c.ogg.Open(std::move(reader), c.format) != 0) {
            c.sourceArc = nullptr;
            return 0;
        }
    } else {
        // A reader that could not be opened fails without a message; only an unsupported format is
        // reported here.
        int r = reader ? c.wave.OpenWaveFile(std::move(reader), c.format) : CWaveReader::kNotWave;
        if (r == CWaveReader::kUnsupported)
            ReportSoundError(kDebug, "指定サウンドファイル：" + shown + " は不正なファイルです。");
        if (r != 0 || c.wave.SeekWaveData() != 0) {
            c.wave.Close();
            c.sourceArc = nullptr;
            return 0;
        }
    }
    {
        // From here the name is set and a late notification could start a refill, so the lock
        // holds it off until the first half is ready.
        std::lock_guard lk(g_csSoundChannel[channel]);
        c.buffer->Fill(0, c.bufferBytes, 0);
        // The extension must survive the cut, because FillHalf and Stop choose the decoder by it.
        // The opener keeps to this: 27 bytes plus ".ogg" make 31.
        c.name = std::string(archive ? name : BaseName(name)).substr(0, 31);
        c.buffer->SetCurrentPosition(0);
        c.endHalf = -1;
        c.ended = 0;
        // Gives this play its own number, so an end message still queued from the previous one no
        // longer matches.
        ++c.playSerial;
        // Notification 1 fills the first half, so there is sound before the cursor moves. The
        // second half follows when the cursor is reported at the start.
        FillHalf(channel, 1);
        c.buffer->SetCurrentPosition(0);
        ApplyVolume(StartVolume(channel), channel);
        // A fade left running would have the next FadeTick stop the new sound.
        g_anFadeState[channel] = 0;
    }
    c.buffer->Play();
    return 1;
}

// Expects the caller to hold the channel's lock, as Play and HandleEvent do.
int CSoundManager::FillHalf(int channel, int n) {
    if (!g_bSoundReady || channel < 0 || channel >= SOUND_CHANNEL_COUNT) return 0;
    CSoundChannel& c = Channel(channel);
    if (!c.buffer) return 0;
    const uint32_t half = c.bufferBytes / 2;
    // The half the cursor is not in: at the start (0) the second half is filled, at the middle (1)
    // the first.
    const int h = n == 1 ? 0 : 1;
    const int endHalf = c.endHalf;
    // If the end lies in half 0, notification 0 means its last samples are playing now, and
    // notification 1 that they are over.
    if (endHalf == n) {
        // The cursor has entered the half holding the end: silence the half that just played.
        c.buffer->Fill(h * half, half, 0);
        return 1;
    }
    // The ring keeps running and notifying until Stop, so the exchange lets just the first of
    // these notifications post the end.
    if (endHalf == 0 || endHalf == 1) {
        // The half holding the end has played: mute and report the end once.
        if (c.ended.exchange(1) == 0) {
            c.buffer->SetVolume(kSoundLevelMin);
            if (m_events) m_events->PostSoundEnded(channel, c.playSerial);
        }
        return 1;
    }
    const bool loops = Loops(channel);
    // The stored name decides the decoder; without an extension the half becomes silence.
    std::string ext = Extension(c.name);
    if (ext == ".wav")
        FillWave(c, half, loops, h);
    else if (!ext.empty())
        FillOgg(c, half, loops, h);
    else
        std::memset(c.pcm.data(), 0, half);
    c.buffer->Write(h * half, std::span<const uint8_t>(c.pcm.data(), half));
    return 1;
}

// The half is built whole in the decode buffer (data, one wrap when looping, silence) and
// then copied into the ring, so no half ever keeps audio of an earlier pass.
void CSoundManager::FillWave(CSoundChannel& c, uint32_t half, bool loops, int h) {
    uint8_t* pcm = c.pcm.data();
    uint32_t r = c.wave.ReadWaveData(pcm, 0, half);
    if (r < half && loops) {
        // The reader continues at byte r and returns the new fill end: data ending at 60000 of
        // 88200 is followed by its own beginning from 60000 on. If the sound is too short to fill
        // the rest in one wrap, silence follows.
        if (c.wave.SeekWaveData() == 0) r = c.wave.ReadWaveData(pcm, r, half);
        std::memset(pcm + r, 0, half - r);
        return;
    }
    std::memset(pcm + r, 0, half - r);
    // The AtEnd test catches a sound that ends exactly with the half. Without it, the end would be
    // noticed one refill later, after a second of silence.
    if (!loops && (r < half || c.wave.AtEnd())) c.endHalf = h;
}

void CSoundManager::FillOgg(CSoundChannel& c, uint32_t half, bool loops, int h) {
    uint8_t* pcm = c.pcm.data();
    const bool music = &c == &m_channels[SOUND_CH_BGM];
    // Loop points count only for looping music that has them; -1 as loopEnd otherwise lets the
    // decoder run to the end of the file.
    const bool loopPoints = music && g_nBgmState == 2 && c.loopStart != -1;
    const int64_t loopEnd = loopPoints ? c.loopEnd : -1;
    uint32_t r = c.ogg.Decode(pcm, 0, half, loopEnd);
    if (r < half && loops) {
        // With loop points 1000 and 5000, decoding that stops at 5000 goes back to 1000. From a
        // position already past 5000 it goes back to the beginning.
        int64_t target = loopPoints && c.loopEnd >= static_cast<int64_t>(c.ogg.Position()) ? c.loopStart : 0;
        if (c.ogg.Seek(target)) r = c.ogg.Decode(pcm, r, half, loopEnd);
        std::memset(pcm + r, 0, half - r);
        return;
    }
    std::memset(pcm + r, 0, half - r);
    if (!loops && (r < half || c.ogg.AtEnd())) c.endHalf = h;
}

int CSoundManager::Stop(int channel) {
    if (!g_bSoundReady) return 0;
    if (channel < 0 || channel >= SOUND_CHANNEL_COUNT) return 1;
    CSoundChannel& c = Channel(channel);
    if (!c.buffer) return 1;
    if (c.buffer->IsPlaying()) {
        // Muted and stopped under the buffer's own lock, so the mixer renders nothing of it
        // from here on: no pause is needed for the level to take effect. What the device has
        // already taken from the mix plays out, and the other channels go on untouched.
        c.buffer->SetVolume(kSoundLevelMin);
        c.stopAck.Reset();
        c.buffer->Stop();
        if (m_refillThread.joinable()) {
            // The refill thread handles the events one at a time, so the acknowledgement comes
            // after any refill in progress (and, for the voice, after the voice archive was
            // closed).
            if (!c.stopAck.WaitFor(std::chrono::milliseconds(m_stopTimeoutMs))) {
                ReportSoundError(kWarning, "サウンドの停止が確認できませんでした。");
                return 0;
            }
        } else {
            // No refill thread serves the channels (it has ended): nothing can be refilling, and
            // the stop's own step is done here.
            m_refillEvents.Clear(channel);
            HandleEvent(channel, CSoundNotify::kStopped);
            c.stopAck.Reset();
        }
        c.buffer->SetVolume(ToDirectSoundVolume(PlainVolume(channel)));
    }
    std::lock_guard lk(g_csSoundChannel[channel]);
    c.buffer->Fill(0, c.bufferBytes, 0);
    c.endHalf = -1;
    if (c.name.find('.') != std::string::npos) {
        if (Extension(c.name) == ".ogg")
            c.ogg.Close();
        else
            c.wave.Close();
        c.name.clear();
    }
    c.sourceArc = nullptr;
    // A voice that ended or was cut off takes the speaking sprites' mouths back to rest.
    if (c.ended == 1 && channel == SOUND_CH_VOICE) ResetLipSyncParts();
    c.ended = 0;
    return 1;
}

bool CSoundManager::IsCurrentEnd(int channel, uint32_t serial) {
    if (channel < 0 || channel >= SOUND_CHANNEL_COUNT) return false;
    CSoundChannel& c = Channel(channel);
    // If play 7 has posted its end and play 8 starts before the message is handled, 7 no longer
    // matches and the new sound is not taken for finished.
    return c.ended == 1 && c.playSerial == serial;
}

void CSoundManager::EndRefillThread() {
    if (!m_refillThread.joinable()) return;
    m_refillEvents.Quit();
    m_refillThread.join();
}

void CSoundManager::WaitRefillsIdle() {
    if (m_refillThread.joinable()) m_refillEvents.WaitIdle();
}

// One thread serves the 19 channels: a refill decodes a second of one channel, so every
// channel's half is refilled long before its cursor comes back to it, and one thread that
// keeps its core warm costs far less than 19 that each wake once a second on a cold one.
void CSoundManager::RefillThread() {
    int channel = 0, event = 0;
    // Ends after Quit, once the events still pending have been handled, so a waiting Stop gets its
    // acknowledgement.
    while (m_refillEvents.Wait(channel, event)) {
        HandleEvent(channel, event);
        m_refillEvents.Done();
    }
}

void CSoundManager::HandleEvent(int channel, int event) {
    CSoundChannel& c = Channel(channel);
    if (event == CSoundNotify::kStart || event == CSoundNotify::kHalf) {
        // The stop event below takes no lock; it touches neither the source nor the ring.
        std::lock_guard lk(g_csSoundChannel[channel]);
        if (!c.name.empty()) FillHalf(channel, event);
    } else if (event == CSoundNotify::kStopped) {
        // Closed before the acknowledgement, so that when Stop returns the opener finds g_pArcCv
        // null and reopens the archive for the next voice.
        if (channel == SOUND_CH_VOICE && g_pArcCv) {
            g_pArcCv->Close();
            g_pArcCv = nullptr;
        }
        c.stopAck.Set();
    }
}
