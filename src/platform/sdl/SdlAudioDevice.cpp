/*
 * Feeds a renderer's samples to SDL. Open starts the device, whose callback then asks the renderer
 * for each buffer on SDL's audio thread, until Close ends it. The renderer is borrowed and must
 * live until Close returns.
 */
#include "platform/sdl/SdlAudioDevice.h"

#include <SDL.h>

#include <cstdio>

namespace platform {

SdlAudioDevice::~SdlAudioDevice() { Close(); }

bool SdlAudioDevice::Open(IAudioRenderer* renderer) {
    Close();
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        std::fprintf(stderr, "ixa: audio: %s\n", SDL_GetError());
        return false;
    }
    m_subsystem = true;
    m_renderer = renderer;
    SDL_AudioSpec want{};
    want.freq = static_cast<int>(kRate);
    want.format = AUDIO_S16SYS;
    want.channels = static_cast<Uint8>(kChannels);
    want.samples = 1024;
    want.callback = &SdlAudioDevice::Callback;
    want.userdata = this;
    SDL_AudioSpec have{};
    m_device = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (m_device == 0) {
        std::fprintf(stderr, "ixa: audio: %s\n", SDL_GetError());
        Close();
        return false;
    }
    // A new device starts paused; m_renderer is already set when this lets the callbacks begin.
    SDL_PauseAudioDevice(m_device, 0);
    return true;
}

void SdlAudioDevice::Close() {
    if (m_device != 0) {
        SDL_CloseAudioDevice(m_device);  // waits for a running callback
        m_device = 0;
    }
    if (m_subsystem) {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        m_subsystem = false;
    }
    // Cleared last: once the device is closed, no callback can still use it.
    m_renderer = nullptr;
}

void SdlAudioDevice::Callback(void* self, uint8_t* stream, int len) {
    auto* dev = static_cast<SdlAudioDevice*>(self);
    auto* out = reinterpret_cast<int16_t*>(stream);
    // len counts bytes: 1024 stereo frames are 4096 bytes, so 2048 samples.
    dev->m_renderer->Render(std::span<int16_t>(out, static_cast<size_t>(len) / sizeof(int16_t)));
}

}  // namespace platform
