/*
 * Mixes clips and streams into stereo on the audio thread while the main thread starts and steers
 * them. The main thread keeps owners_, the audio thread voices_; commands_ carries changes to
 * render(), and released_ brings finished slots back to collect(). A slot's generation grows with
 * each start, which tells handles and commands for an earlier sound in it apart. The owner holds
 * the sound until collect(), and that keeps the raw pointers in a voice valid.
 */
#include "platform/audio_mix/mixer.hpp"
#include "platform/audio_mix/streamed_clip.hpp"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace arbook::engine {

namespace {

// Room for a full chunk at up to 16 clip frames per output frame, with 8 to spare for the cubic's
// neighbours.
constexpr int kScratchFrames = Mixer::kChunkFrames * 16 + 8;
// The most clip frames one output frame may step over.
constexpr double kMaxStep = kScratchFrames - 8;

// Catmull-Rom through four neighbouring frames, t in [0, 1) between the
// second and the third: the weights are worked out once for both channels.
struct CubicWeights {
    float w0, w1, w2, w3;
    // The weights add up to 1. At t = 0 only w1 counts, giving the second frame itself; at t = 0.5
    // they are -0.0625, 0.5625, 0.5625 and -0.0625.
    explicit CubicWeights(float t) {
        const float t2 = t * t;
        const float t3 = t2 * t;
        w0 = -0.5f * t3 + t2 - 0.5f * t;
        w1 = 1.5f * t3 - 2.5f * t2 + 1.0f;
        w2 = -1.5f * t3 + 2.0f * t2 + 0.5f * t;
        w3 = 0.5f * t3 - 0.5f * t2;
    }
    // `p` points at the first of four stereo frames.
    float at(const float* p, int side) const {
        return w0 * p[side] + w1 * p[2 + side] + w2 * p[4 + side] + w3 * p[6 + side];
    }
};

}  // namespace

// A gain change from 0 to 1 takes kRampSeconds, or a single frame where that is shorter than one.
Mixer::Mixer(int rate)
    : rate_(rate),
      rampStep_(static_cast<float>(1.0 / std::max(1.0, kRampSeconds * rate))),
      scratch_(static_cast<std::size_t>(kScratchFrames) * kMixChannels),
      chunk_(static_cast<std::size_t>(kChunkFrames) * kMixChannels) {}

Mixer::~Mixer() = default;

void Mixer::send(const Command& command) {
    if (!commands_.push(command)) ++dropped_;
}

void Mixer::sendTo(VoiceId voice, Op op, double number, bool flag) {
    // Stale handles stop here, but apply() checks again, as the voice may end before the command
    // arrives.
    if (!busy(voice)) return;
    Command c;
    c.op = op;
    c.slot = voice.slot;
    c.generation = voice.generation;
    c.number = number;
    c.flag = flag;
    send(c);
}

VoiceId Mixer::start(VoiceSound sound, const VoiceSettings& settings) {
    collect();
    std::int64_t frames = 0;
    if (sound.stream) {
        frames = sound.stream->frames();
        sound.rate = sound.stream->rate();
    } else if (sound.samples && sound.channels > 0) {
        // 88200 samples in 2 channels are 44100 frames.
        frames = static_cast<std::int64_t>(sound.samples->size()) / sound.channels;
    }
    if (frames <= 0 || sound.rate <= 0) return {};
    int slot = 0;
    while (slot < kVoices && owners_[slot].busy) ++slot;
    if (slot == kVoices) return {};

    Owner& owner = owners_[slot];
    owner.busy = true;
    ++owner.generation;
    Command c;
    c.op = Op::Start;
    c.slot = slot;
    c.generation = owner.generation;
    c.samples = sound.samples ? sound.samples->data() : nullptr;
    c.frames = frames;
    c.channels = sound.channels;
    c.rate = sound.rate;
    c.stream = sound.stream.get();
    c.settings = settings;
    if (sound.stream) {
        sound.stream->setPosition(static_cast<std::int64_t>(settings.startSeconds * sound.rate));
        std::lock_guard lock(streamsMutex_);
        streams_.push_back(sound.stream);
    }
    // Stored before the command goes out, so the audio thread gets no pointer that lacks an owner.
    owner.sound = std::move(sound);
    send(c);
    return {slot, owner.generation};
}

void Mixer::stop(VoiceId voice) { sendTo(voice, Op::Stop); }
void Mixer::pause(VoiceId voice) { sendTo(voice, Op::Pause); }

void Mixer::resume(VoiceId voice, double seconds) {
    // The caller says where to go on from, as a paused voice still moves while it fades out. A
    // stream is repositioned at once, ahead of the command.
    if (busy(voice))
        if (auto& stream = owners_[voice.slot].sound.stream)
            stream->setPosition(static_cast<std::int64_t>(seconds * stream->rate()));
    sendTo(voice, Op::Resume, seconds);
}

void Mixer::seek(VoiceId voice, double seconds) {
    if (busy(voice))
        if (auto& stream = owners_[voice.slot].sound.stream)
            stream->setPosition(static_cast<std::int64_t>(seconds * stream->rate()));
    sendTo(voice, Op::Seek, seconds);
}

void Mixer::setMuted(VoiceId voice, bool muted) { sendTo(voice, Op::Mute, 0.0, muted); }
void Mixer::setVolume(VoiceId voice, float volume) { sendTo(voice, Op::Volume, volume); }
void Mixer::setPitch(VoiceId voice, float pitch) { sendTo(voice, Op::Pitch, pitch); }

void Mixer::setMasterVolume(float volume) {
    Command c;
    c.op = Op::Master;
    c.number = std::clamp(volume, 0.0f, 1.0f);
    send(c);
}

void Mixer::collect() {
    // A released voice is no longer read by the audio thread, so only here can its sound be let go
    // and its slot reused.
    while (auto done = released_.pop()) {
        Owner& owner = owners_[done->slot];
        if (owner.generation != done->generation || !owner.busy) continue;
        owner.busy = false;
        if (owner.sound.stream) {
            std::lock_guard lock(streamsMutex_);
            std::erase(streams_, owner.sound.stream);
        }
        owner.sound = {};
    }
}

int Mixer::busyVoices() const {
    return static_cast<int>(
        std::count_if(owners_.begin(), owners_.end(), [](const Owner& o) { return o.busy; }));
}

bool Mixer::busy(VoiceId voice) const {
    return voice.valid() && voice.slot < kVoices && owners_[voice.slot].busy &&
           owners_[voice.slot].generation == voice.generation;
}

void Mixer::fillStreams() {
    std::lock_guard lock(streamsMutex_);
    for (const auto& stream : streams_) stream->fill();
}

// ---- audio thread ----

void Mixer::apply(const Command& c) {
    if (c.op == Op::Master) {
        masterTarget_ = static_cast<float>(c.number);
        return;
    }
    Voice& v = voices_[c.slot];
    if (c.op == Op::Start) {
        v = Voice{};
        v.active = true;
        v.generation = c.generation;
        v.samples = c.samples;
        v.frames = c.frames;
        v.channels = c.channels;
        v.rate = c.rate;
        v.stream = c.stream;
        v.position = c.settings.startSeconds * c.rate;
        v.loop = c.stream ? c.stream->loops() : c.settings.loop;
        v.muted = c.settings.muted;
        v.paused = c.settings.paused;
        v.volume = c.settings.volume;
        v.pitch = c.settings.pitch;
        return;
    }
    // A voice can end by itself while its owner still counts as busy; commands sent in that gap
    // are dropped here.
    if (!v.active || v.generation != c.generation) return;
    switch (c.op) {
        case Op::Stop:
            // Only a mark: mixVoice() fades the voice to zero, avoiding a click, and then releases
            // it.
            v.stopping = true;
            break;
        case Op::Pause:
            v.paused = true;
            break;
        case Op::Resume:
            v.paused = false;
            v.position = c.number * v.rate;
            break;
        case Op::Seek:
            v.position = c.number * v.rate;
            break;
        case Op::Mute:
            v.muted = c.flag;
            break;
        case Op::Volume:
            v.volume = static_cast<float>(c.number);
            break;
        case Op::Pitch:
            v.pitch = static_cast<float>(c.number);
            break;
        default:
            break;
    }
}

void Mixer::release(int slot) {
    Voice& v = voices_[slot];
    // Cleared before the push, after which the main thread may free the sound and start another in
    // this slot.
    v.active = false;
    // Never full: each of kVoices voices is released at most once before the
    // main thread takes it back.
    released_.push({slot, v.generation});
}

void Mixer::fetch(const Voice& v, std::int64_t first, int count, float* out) const {
    if (v.stream) {
        v.stream->read(first, count, out);
        return;
    }
    // Fills `out` in runs, split where the clip begins, ends or wraps. With 100 frames, a request
    // for 4 from -1 gives frame 99 and then 0 to 2 when looping, or one silent frame and then 0 to
    // 2 when not. Past the end of a clip that does not loop, the rest is silence.
    while (count > 0) {
        std::int64_t at = first;
        if (v.loop) at = ((at % v.frames) + v.frames) % v.frames;
        int run = 0;
        if (at < 0 || at >= v.frames) {
            run = static_cast<int>(at < 0 ? std::min<std::int64_t>(count, -at) : count);
            std::fill(out, out + 2 * run, 0.0f);
        } else {
            run = static_cast<int>(std::min<std::int64_t>(count, v.frames - at));
            const float* in = v.samples + at * v.channels;
            if (v.channels == 1) {
                for (int i = 0; i < run; ++i) out[2 * i] = out[2 * i + 1] = in[i];
            } else if (v.channels == 2) {
                std::memcpy(out, in, sizeof(float) * 2 * static_cast<std::size_t>(run));
            } else {
                for (int i = 0; i < run; ++i) {
                    out[2 * i] = in[i * v.channels];
                    out[2 * i + 1] = in[i * v.channels + 1];
                }
            }
        }
        out += 2 * run;
        first += run;
        count -= run;
    }
}

void Mixer::mixVoice(Voice& v, float* out, int frames) {
    const float target = (v.stopping || v.paused || v.muted) ? 0.0f : v.volume;
    // A paused voice freezes once faded out; a muted one keeps moving, so unmuting finds it where
    // it would have been.
    if (v.paused && v.gain == 0.0f && !v.stopping) return;
    if (v.stopping && v.gain == 0.0f) {
        release(static_cast<int>(&v - voices_.data()));
        return;
    }
    // A 22050 Hz clip at a 44100 Hz output and pitch 1 steps by 0.5.
    const double step = std::min(kMaxStep, static_cast<double>(v.rate) / rate_ * v.pitch);
    // Muted all the way down: it runs on silently, with nothing to add.
    const bool silent = target == 0.0f && v.gain == 0.0f;
    int done = silent ? frames : 0;
    if (silent) v.position += step * frames;
    while (done < frames) {
        // A full chunk fits the scratch up to a step of 16, half a chunk at 32, and one frame at
        // kMaxStep, so the cap on the step keeps n from reaching 0.
        const int n = std::min(frames - done,
                               static_cast<int>(std::min<double>(kChunkFrames, (kScratchFrames - 8) / step)));
        const auto base = static_cast<std::int64_t>(std::floor(v.position));
        const double frac = v.position - static_cast<double>(base);
        // The last output frame decides how much to fetch. From position 10.5 with step 0.5 and n
        // = 4, base is 10, frac 0.5 and last 2, so count is 6: clip frames 9 to 14, the last
        // output frame at 12 needing 11 to 14.
        const auto last = static_cast<std::int64_t>(std::floor(frac + step * (n - 1)));
        const int count = static_cast<int>(last) + 4;
        // scratch[k] holds clip frame base - 1 + k.
        fetch(v, base - 1, count, scratch_.data());
        const float* s = scratch_.data();
        float* o = out + 2 * done;
        float gain = v.gain;
        // At the clip's own rate and on a whole position the cubic would return the frame itself,
        // so it is copied; j + 1 skips the neighbour before base.
        if (step == 1.0 && frac == 0.0 && gain == target) {
            for (int j = 0; j < n; ++j) {
                o[2 * j] += gain * s[2 * (j + 1)];
                o[2 * j + 1] += gain * s[2 * (j + 1) + 1];
            }
        } else if (gain == target) {
            double x = frac;
            for (int j = 0; j < n; ++j, x += step) {
                const auto k = static_cast<int>(x);
                const auto t = static_cast<float>(x - k);
                const float* p = s + 2 * k;
                const CubicWeights w(t);
                o[2 * j] += gain * w.at(p, 0);
                o[2 * j + 1] += gain * w.at(p, 1);
            }
        } else {
            double x = frac;
            for (int j = 0; j < n; ++j, x += step) {
                const auto k = static_cast<int>(x);
                const auto t = static_cast<float>(x - k);
                const float* p = s + 2 * k;
                // Stopping at the target lands gain on it exactly, which the equality tests in
                // this method rely on.
                if (gain < target) {
                    gain = std::min(target, gain + rampStep_);
                } else if (gain > target) {
                    gain = std::max(target, gain - rampStep_);
                }
                const CubicWeights w(t);
                o[2 * j] += gain * w.at(p, 0);
                o[2 * j + 1] += gain * w.at(p, 1);
            }
        }
        v.gain = gain;
        v.position += step * n;
        done += n;
        if (v.paused && gain == 0.0f) break;
        if (v.stopping && gain == 0.0f) break;
    }
    // Keeps a looping position small: with 100 frames, 103.5 becomes 3.5.
    if (v.loop && !v.stream) v.position = std::fmod(v.position, static_cast<double>(v.frames));
    if (v.stream) v.stream->setPosition(static_cast<std::int64_t>(v.position));
    // The cubic reads from one frame before the position to two after, so the last clip frame is
    // still heard just short of frames + 1. Two frames past the end only silence is left.
    const bool ended = !v.loop && v.position >= static_cast<double>(v.frames) + 2.0;
    if (ended || (v.stopping && v.gain == 0.0f)) release(static_cast<int>(&v - voices_.data()));
}

// Queued commands are applied before any mixing, so a change takes effect at the start of a
// buffer.
void Mixer::render(float* out, int frames) {
    while (auto command = commands_.pop()) apply(*command);
    std::fill(out, out + static_cast<std::ptrdiff_t>(frames) * kMixChannels, 0.0f);
    for (Voice& v : voices_)
        if (v.active) mixVoice(v, out, frames);
    // The master volume ramps per frame like a voice's gain. Clamping comes after the sum: two
    // voices at 0.8 make 1.6, which is cut to 1.
    for (int i = 0; i < frames; ++i) {
        if (master_ < masterTarget_) {
            master_ = std::min(masterTarget_, master_ + rampStep_);
        } else if (master_ > masterTarget_) {
            master_ = std::max(masterTarget_, master_ - rampStep_);
        }
        out[2 * i] = std::clamp(out[2 * i] * master_, -1.0f, 1.0f);
        out[2 * i + 1] = std::clamp(out[2 * i + 1] * master_, -1.0f, 1.0f);
    }
}

}  // namespace arbook::engine
