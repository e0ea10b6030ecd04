/*
 * Opens SDL's default output device and lets its callback pull audio from the mixer. open() takes
 * the audio subsystem and then the device, and gives the first back if the second fails. The
 * callback holds a bare pointer to the mixer, so the mixer has to outlive the device.
 */
#include "platform/audio_mix/sdl_audio_device.hpp"

#include <SDL.h>

#include "platform/audio_mix/mixer.hpp"

namespace arbook::engine {

namespace {

void SDLCALL renderInto(void* user, Uint8* stream, int bytes) {
    // SDL counts in bytes: a stereo float frame takes 8, so 8192 bytes ask for 1024 frames.
    static_cast<Mixer*>(user)->render(reinterpret_cast<float*>(stream),
                                      bytes / static_cast<int>(sizeof(float) * kMixChannels));
}

}  // namespace

std::unique_ptr<SdlAudioDevice> SdlAudioDevice::open(Mixer& mixer, std::string& error) {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        error = std::string("no sound: ") + SDL_GetError();
        return nullptr;
    }
    SDL_AudioSpec want{};
    want.freq = mixer.rate();
    want.format = AUDIO_F32SYS;
    want.channels = kMixChannels;
    // About 21 ms at 48 kHz: short enough that a button's click follows the press.
    want.samples = 1024;
    want.callback = renderInto;
    want.userdata = &mixer;
    SDL_AudioSpec got{};
    // The last 0 allows no change to the wanted format, so the callback can rely on it.
    const SDL_AudioDeviceID device = SDL_OpenAudioDevice(nullptr, 0, &want, &got, 0);
    if (device == 0) {
        error = std::string("no sound device: ") + SDL_GetError();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return nullptr;
    }
    std::unique_ptr<SdlAudioDevice> out(new SdlAudioDevice());
    out->device_ = device;
    const char* driver = SDL_GetCurrentAudioDriver();
    out->driver_ = driver ? driver : "";
    // SDL opens devices paused; callbacks start here.
    SDL_PauseAudioDevice(device, 0);
    return out;
}

SdlAudioDevice::~SdlAudioDevice() {
    SDL_CloseAudioDevice(device_);
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

}  // namespace arbook::engine
