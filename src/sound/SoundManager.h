#pragma once
#include <array>
#include <cstdint>
#include <string_view>
#include <thread>

#include "sound/SoundChannel.h"
#include "sound/SoundGlobals.h"
#include "sound/SoundMixer.h"

class CArc;
class ISoundEvents;
namespace platform {
class IAudioDevice;
}

// Streams every sound of the game: 19 channels mixed onto the one audio device.
class CSoundManager {
public:
    CSoundManager() = default;
    ~CSoundManager();
    CSoundManager(const CSoundManager&) = delete;
    CSoundManager& operator=(const CSoundManager&) = delete;

    // Opens the audio device of the platform services and creates the channels; events
    // receives the end messages and the errors of the refill thread. 1, or 0 after a message.
    // Also sets g_bSoundReady. The same as OpenDevice, then CreateChannels.
    int Init(ISoundEvents* events);
    // Init's first step, on the thread that shows the messages: 1, or 0 after a message.
    int OpenDevice(ISoundEvents* events);
    // Init's second step (may run on another thread; its message is then posted): 1, or 0.
    int CreateChannels();
    // Stops every channel, closes the device, ends the refill thread.
    void Release();
    // Ends the refill thread once its pending events are handled (Release's last step); the
    // channels stay, and Stop then does the thread's part of a stop itself.
    void EndRefillThread();
    int CreateChannel(int channel);
    // Stores the attenuation (clamped to 0..100) and sets the channel's level from it; 0.
    int SetVolume(int attenuation, int channel);
    // Starts a file on a stopped channel: a loose file (archive null) or an entry of archive.
    // 1, or 0 when the source does not open.
    int Play(std::string_view name, int channel, CArc* archive = nullptr);
    // One refill step for notification n (0 start, 1 half).
    int FillHalf(int channel, int n);
    // Stops the channel at once (no pause) and closes its source once the refill thread has
    // acknowledged the stop; 1, or 0 when not ready or when the refill thread did not
    // acknowledge the stop in time (reported; the next Stop finishes the job).
    int Stop(int channel);

    // The per-frame sound tick: runs the fade-outs and lowers music and environment sound
    // while a voice is loaded (SoundFade.cpp).
    void FadeTick();
    // A fade-out runs on some channel (FadeTick keeps its time).
    bool Fading() const;

    // True when the end message of play serial is still current: the channel has played
    // out that very play and has not been stopped or restarted since.
    bool IsCurrentEnd(int channel, uint32_t serial);
    CSoundChannel& Channel(int channel) { return m_channels[static_cast<size_t>(channel)]; }
    CSoundMixer& Mixer() { return m_mixer; }
    // Returns once the refill thread waits with nothing pending (lets tests step the protocol).
    void WaitRefillsIdle();
    // How long Stop waits for the refill thread (milliseconds).
    void SetStopTimeoutMs(uint32_t ms) { m_stopTimeoutMs = ms; }

private:
    // The one thread that refills every channel: it takes the channels' events in turn.
    void RefillThread();
    void HandleEvent(int channel, int event);
    bool Loops(int channel) const;
    int PlainVolume(int channel) const;
    int StartVolume(int channel) const;
    void ApplyVolume(int attenuation, int channel);
    void FillOgg(CSoundChannel& c, uint32_t half, bool loops, int h);
    void FillWave(CSoundChannel& c, uint32_t half, bool loops, int h);

    platform::IAudioDevice* m_device = nullptr;
    ISoundEvents* m_events = nullptr;
    CSoundMixer m_mixer;
    std::array<CSoundChannel, SOUND_CHANNEL_COUNT> m_channels;
    CSoundEventHub m_refillEvents;
    std::thread m_refillThread;
    uint32_t m_stopTimeoutMs = 2000;
};

extern CSoundManager g_SoundManager;
