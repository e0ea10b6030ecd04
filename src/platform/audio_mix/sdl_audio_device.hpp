#pragma once
// The sound card, through SDL2: its callback runs the mixer on SDL's audio
// thread. SDL converts the mixer's stereo float stream to whatever the
// device takes.
#include <memory>
#include <string>

namespace arbook::engine {

class Mixer;

class SdlAudioDevice {
public:
    // Null with `error` set when there is no device to play on.
    static std::unique_ptr<SdlAudioDevice> open(Mixer& mixer, std::string& error);
    ~SdlAudioDevice();
    SdlAudioDevice(const SdlAudioDevice&) = delete;
    SdlAudioDevice& operator=(const SdlAudioDevice&) = delete;

    // The driver SDL chose ("pulseaudio", "alsa", "dummy", ...).
    const std::string& driver() const { return driver_; }

private:
    SdlAudioDevice() = default;
    unsigned device_ = 0;
    std::string driver_;
};

}  // namespace arbook::engine
