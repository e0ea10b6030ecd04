#pragma once
// The names of the audio_mix module's types, for headers that only pass them
// around by pointer or reference; include the type's own header to use one.
#include <cstddef>

namespace arbook::engine {

class Mixer;
class MixerAudioOutput;
class SdlAudioDevice;
struct SoundOptions;
class SoundSystem;
class StreamedClip;
struct VoiceId;
struct VoiceSettings;
struct VoiceSound;
class WavWriter;
template <class T, std::size_t Capacity>
class SpscQueue;
enum class SoundDestination;

}  // namespace arbook::engine
