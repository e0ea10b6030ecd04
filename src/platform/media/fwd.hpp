#pragma once
// The names of the media module's types, for headers that only pass them
// around by pointer or reference; include the type's own header to use one.

namespace arbook::engine {

class AudioClip;
class AudioFileReader;
struct AudioInfo;
class AudioOutput;
struct AudioReport;
class AudioSource;
class HeadlessAudioOutput;
struct HeardState;
class VideoClip;
class VideoPlayback;
class VideoPlayer;
enum class AudioDataLoadState;
enum class AudioEvent;

}  // namespace arbook::engine
