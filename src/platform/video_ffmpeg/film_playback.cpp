/*
 * Decodes a film's pictures on a worker thread and hands them to the main thread through a short
 * queue guarded by one mutex and one condition variable. The worker first decodes the whole sound
 * track, then reads packets, converts pictures to RGBA and queues them with their time in seconds.
 * On the main thread, show() takes the due pictures out of the queue and copies the latest to a
 * texture, while the sound plays as a mixer voice. A seek empties the queue and raises a
 * generation number, by which the worker drops pictures decoded for the old position.
 */
#include "platform/video_ffmpeg/film_playback.hpp"

extern "C" {
#include <libswscale/swscale.h>
}

#include <condition_variable>
#include <cstring>
#include <deque>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/audio_mix/mixer.hpp"
#include "platform/audio_mix/sound_system.hpp"
#include "platform/core/log.hpp"
#include "platform/media/audio_file.hpp"
#include "platform/media/video_clip.hpp"
#include "platform/media/video_playback.hpp"
#include "platform/media/video_player.hpp"
#include "platform/render/texture.hpp"
#include "platform/ui/raw_image.hpp"
#include "platform/video_ffmpeg/ffmpeg_input.hpp"
#include "platform/video_ffmpeg/film_sound.hpp"

namespace arbook::engine {

namespace {

using namespace ffmpeg;

// Pictures decoded ahead of the clock.
constexpr std::size_t kAhead = 4;
// In bytes, added once at the end of a whole picture and not to each row.
constexpr std::size_t kRowSlack = 256;

// A time of -1 marks a picture that was never filled, as current_ is before the first one arrives.
struct Picture {
    double time = -1.0;
    std::vector<std::uint8_t> rgba;  // rows top-down
};

class FilmPlayback final : public VideoPlayback {
public:
    FilmPlayback(std::unique_ptr<Input> input, CodecPtr decoder, int stream,
                 std::shared_ptr<const std::string> file)
        : input_(std::move(input)), decoder_(std::move(decoder)), stream_(stream), file_(std::move(file)) {
        width_ = decoder_->width;
        height_ = decoder_->height;
        // The first picture is the film's time 0.
        origin_ = startTime(*input_->format()->streams[stream_]);
        mixer_ = currentMixerRef();
        // Started last, once the fields work() reads are set. From here on only the worker uses
        // input_ and decoder_.
        worker_ = std::jthread([this](std::stop_token stop) { work(stop); });
    }

    // The worker must be gone before the scaler is freed, since it may be in the middle of a
    // conversion. If it is still decoding the sound track, this waits for that to finish.
    ~FilmPlayback() override {
        stopSound();
        {
            std::lock_guard lock(mutex_);
            // The stop token alone would not wake a worker asleep on changed_, so its wait
            // condition tests this flag too.
            quit_ = true;
        }
        changed_.notify_all();
        // Assigning an empty jthread requests the stop and joins the old thread.
        worker_ = {};
        if (scaler_) sws_freeContext(scaler_);
    }

    // An ended or failed film counts as ready as well, or a caller waiting for its first picture
    // would wait forever.
    bool ready() override {
        std::unique_lock lock(mutex_);
        if (videoPicturesWait())
            changed_.wait(lock,
                          [&] { return !queue_.empty() || current_.time >= 0 || ended_ || !error_.empty(); });
        return !queue_.empty() || current_.time >= 0 || ended_ || !error_.empty();
    }

    void play(double seconds) override {
        playing_ = true;
        startSound(seconds);
    }

    void pause() override {
        playing_ = false;
        stopSound();
    }

    // Only leaves a request for the worker, which does the actual seek before its next packet. Of
    // several seeks made before it wakes, the last one counts. The current picture stays up until
    // a new one is due.
    void seek(double seconds) override {
        {
            std::lock_guard lock(mutex_);
            seekTo_ = seconds;
            // A picture being converted right now carries the old number, and publish() will throw
            // it away.
            ++generation_;
            for (Picture& p : queue_) spare_.push_back(std::move(p));
            queue_.clear();
            ended_ = false;
        }
        changed_.notify_all();
        if (auto mixer = mixer_.lock(); mixer && mixer->busy(voice_)) {
            mixer->seek(voice_, std::max(0.0, seconds + soundOffset_));
        } else {
            // The sound track had ended, or never started.
            soundStarted_ = false;
            startSound(seconds);
        }
    }

    void show(VideoPlayer& player, double seconds) override {
        bool fresh = false;
        std::string error;
        {
            std::unique_lock lock(mutex_);
            for (;;) {
                // Until its first picture is due, a film shows that picture.
                while (!queue_.empty() && (queue_.front().time <= seconds + 1e-9 || current_.time < 0)) {
                    spare_.push_back(std::move(current_));
                    current_ = std::move(queue_.front());
                    queue_.pop_front();
                    fresh = true;
                }
                // A picture left in the queue is one not yet due, so the current one is right.
                // With an empty queue a later due picture may still come, unless the film has
                // ended or failed.
                const bool known = !queue_.empty() || ended_ || !error_.empty();
                if (known || !videoPicturesWait()) break;
                // Room was made: the worker may go on.
                changed_.notify_all();
                changed_.wait(lock);
            }
            // Picture and sound errors are each logged once, though show() runs again and again
            // and the strings stay set.
            for (std::string* e : {&error_, &soundError_}) {
                if (e->empty() || (e == &error_ ? errorReported_ : soundErrorReported_)) continue;
                error += (error.empty() ? "" : "; ") + *e;
                (e == &error_ ? errorReported_ : soundErrorReported_) = true;
            }
        }
        changed_.notify_all();
        if (!error.empty()) Log::error("video " + player.clip->assetPath() + ": " + error);
        // The sound track is decoded before the first picture; a film played
        // before that starts its sound as soon as it is there.
        if (playing_ && !soundStarted_) startSound(seconds);
        if (fresh) upload(player);
    }

private:
    // Takes over the decoded sound the first time it is there, then replaces any running voice by
    // one starting at the given film time. Without a mixer or sound it leaves soundStarted_ false,
    // so show() tries again.
    void startSound(double seconds) {
        if (!playing_) return;
        {
            std::lock_guard lock(mutex_);
            // The worker writes the sound, its channels and its offset under the lock and sets
            // soundDone_ with them, then never changes them. After this test they can be read
            // without the lock.
            if (!sound_ && soundDone_) sound_ = std::move(decodedSound_);
        }
        auto mixer = mixer_.lock();
        if (!mixer || !sound_) return;
        stopSound();
        // Set after stopSound(), which clears it, and before the length test, so that a film past
        // the end of its sound isn't started anew at each show().
        soundStarted_ = true;
        seconds += soundOffset_;
        // The vector counts floats, not moments: 96000 floats in stereo are 48000 steps, or one
        // second, so a start at 1.0 has nothing to play.
        if (seconds * kFilmSoundRate >= double(sound_->size()) / soundChannels_) return;
        VoiceSound sound;
        sound.samples = sound_;
        sound.channels = soundChannels_;
        sound.rate = kFilmSoundRate;
        VoiceSettings settings;
        settings.startSeconds = seconds;
        voice_ = mixer->start(std::move(sound), settings);
    }

    void stopSound() {
        if (auto mixer = mixer_.lock()) mixer->stop(voice_);
        voice_ = {};
        soundStarted_ = false;
    }

    // Reads current_ without the lock, which works because the worker never touches it; pictures
    // reach it only through show() on this same thread.
    void upload(VideoPlayer& player) {
        auto* raw = dynamic_cast<RawImage*>(player.targetRawImage.get());
        if (!raw) return;
        if (!texture_) texture_ = std::make_shared<Texture2D>(width_, height_);
        if (raw->texture().get() != texture_.get()) raw->setTexture(Ref<Texture>(texture_.get()));
        // Texture rows run bottom-up.
        std::span<std::uint8_t> pixels = texture_->writablePixels();
        const std::size_t row = static_cast<std::size_t>(width_) * 4;
        for (int y = 0; y < height_; ++y)
            std::memcpy(pixels.data() + static_cast<std::size_t>(height_ - 1 - y) * row,
                        current_.rgba.data() + static_cast<std::size_t>(y) * row, row);
        texture_->apply();
    }

    // ---- the worker ----

    void work(std::stop_token stop) {
        {
            std::string error;
            FilmSound sound = decodeFilmSound(file_, error);
            std::lock_guard lock(mutex_);
            decodedSound_ = std::move(sound.samples);
            soundChannels_ = sound.channels;
            // Turns film time into sound time. If the pictures start at 0.5 and the sound at 0.2,
            // the offset is 0.3, and film time 0 plays the sound from 0.3 on.
            soundOffset_ = origin_ - sound.startTime;
            soundDone_ = true;
            // The pictures still play without their sound.
            soundError_ = std::move(error);
        }
        PacketPtr packet(av_packet_alloc());
        FramePtr frame(av_frame_alloc());
        const AVRational base = input_->format()->streams[stream_]->time_base;
        double discardBefore = -1.0;
        unsigned generation = 0;
        bool draining = false;
        while (!stop.stop_requested()) {
            {
                std::unique_lock lock(mutex_);
                // Sleeps while enough pictures are queued, or after the end or an error, but a
                // seek wakes it in any case. The queue is measured before a packet and not before
                // each picture, so it can grow a little past kAhead.
                changed_.wait(lock, [&] {
                    return quit_ || seekTo_ >= 0 || (!ended_ && error_.empty() && queue_.size() < kAhead);
                });
                if (quit_) return;
                if (seekTo_ >= 0) {
                    // The stream counts in its own time base and from its own start. With a base
                    // of 1/90000 and an origin of 0.5, a seek to 2.0 becomes 225000.
                    const auto target = static_cast<std::int64_t>((seekTo_ + origin_) / av_q2d(base));
                    av_seek_frame(input_->format(), stream_, target, AVSEEK_FLAG_BACKWARD);
                    // Drops the pictures the decoder still holds from the old position, and lets
                    // it take packets again after it was drained.
                    avcodec_flush_buffers(decoder_.get());
                    discardBefore = seekTo_;
                    seekTo_ = -1.0;
                    generation = generation_;
                    draining = false;
                }
            }
            int code = 0;
            if (!draining) {
                code = av_read_frame(input_->format(), packet.get());
                if (code == AVERROR_EOF) {
                    draining = true;
                    // An empty packet tells the decoder that no more will come, so it gives out
                    // the pictures it held back for reordering.
                    avcodec_send_packet(decoder_.get(), nullptr);
                } else if (code < 0) {
                    fail("damaged film data (" + errorText(code) + ")");
                    continue;
                } else {
                    if (packet->stream_index == stream_)
                        code = avcodec_send_packet(decoder_.get(), packet.get());
                    av_packet_unref(packet.get());
                    if (code < 0 && code != AVERROR(EAGAIN)) {
                        fail("damaged picture data (" + errorText(code) + ")");
                        continue;
                    }
                }
            }
            for (;;) {
                code = avcodec_receive_frame(decoder_.get(), frame.get());
                if (code == AVERROR(EAGAIN)) break;
                if (code == AVERROR_EOF) {
                    std::lock_guard lock(mutex_);
                    ended_ = true;
                    break;
                }
                if (code < 0) {
                    fail("damaged picture data (" + errorText(code) + ")");
                    break;
                }
                const std::int64_t pts = frame->best_effort_timestamp;
                const double time = pts == AV_NOPTS_VALUE ? 0.0 : double(pts) * av_q2d(base) - origin_;
                const double length =
                    frame->pkt_duration > 0 ? double(frame->pkt_duration) * av_q2d(base) : 0.0;
                // The backward seek lands on a key picture at or before the target, and those in
                // between are decoded only because later ones build on them. With pictures of 0.04
                // and a target of 1.01, the one at 0.96 ends at 1.00 and is dropped; the one at
                // 1.00 is kept.
                if (discardBefore >= 0 && time + std::max(length, 1e-6) <= discardBefore) {
                    av_frame_unref(frame.get());
                    continue;
                }
                publish(*frame, time, generation);
                av_frame_unref(frame.get());
            }
            if (draining) {
                std::lock_guard lock(mutex_);
                ended_ = true;
            }
            changed_.notify_all();
        }
    }

    void fail(std::string error) {
        {
            std::lock_guard lock(mutex_);
            // The first error is kept, as later ones often follow from it.
            if (error_.empty()) error_ = std::move(error);
            ended_ = true;
        }
        changed_.notify_all();
    }

    // Converts outside the lock, so that show() isn't held up meanwhile, and takes the lock only
    // to fetch a spare buffer and to queue the result.
    void publish(const AVFrame& frame, double time, unsigned generation) {
        Picture picture;
        {
            std::lock_guard lock(mutex_);
            if (!spare_.empty()) {
                picture = std::move(spare_.back());
                spare_.pop_back();
            }
        }
        // swscale's vector code writes whole blocks of pixels, past the end
        // of a row whose width is not a multiple of the block: room for that.
        picture.rgba.resize(static_cast<std::size_t>(width_) * height_ * 4 + kRowSlack);
        picture.time = time;
        if (frame.width != width_ || frame.height != height_) return;
        scaler_ =
            sws_getCachedContext(scaler_, frame.width, frame.height, static_cast<AVPixelFormat>(frame.format),
                                 width_, height_, AV_PIX_FMT_RGBA, SWS_BILINEAR, nullptr, nullptr, nullptr);
        if (!scaler_) return;
        std::uint8_t* planes[1] = {picture.rgba.data()};
        const int strides[1] = {width_ * 4};
        sws_scale(scaler_, frame.data, frame.linesize, 0, frame.height, planes, strides);
        std::lock_guard lock(mutex_);
        if (generation == generation_) queue_.push_back(std::move(picture));
    }

    std::unique_ptr<Input> input_;
    CodecPtr decoder_;
    int stream_;
    std::shared_ptr<const std::string> file_;
    int width_ = 0;
    int height_ = 0;
    double origin_ = 0.0;
    // Made at the first picture and reused while the pixel format stays the same.
    SwsContext* scaler_ = nullptr;  // the worker's

    std::mutex mutex_;
    std::condition_variable changed_;
    std::deque<Picture> queue_;
    std::vector<Picture> spare_;
    Picture current_;
    // Below zero when no seek is waiting.
    double seekTo_ = -1.0;
    unsigned generation_ = 0;
    // No more pictures will be decoded; the queue may still hold some to show.
    bool ended_ = false;
    bool quit_ = false;
    std::string error_;
    bool errorReported_ = false;
    std::string soundError_;
    bool soundErrorReported_ = false;
    std::shared_ptr<std::vector<float>> decodedSound_;
    bool soundDone_ = false;
    double soundOffset_ = 0.0;
    int soundChannels_ = 2;

    // The main thread's.
    std::weak_ptr<Mixer> mixer_;
    std::shared_ptr<const std::vector<float>> sound_;
    VoiceId voice_;
    bool playing_ = false;
    bool soundStarted_ = false;
    std::shared_ptr<Texture2D> texture_;

    std::jthread worker_;
};

}  // namespace

std::unique_ptr<VideoPlayback> openFilmPlayback(std::shared_ptr<const std::string> file, std::string& error) {
    std::unique_ptr<Input> input = Input::open(file, error);
    if (!input) return nullptr;
    CodecPtr decoder;
    const int stream = input->openDecoder(AVMEDIA_TYPE_VIDEO, decoder, error);
    if (stream < 0) {
        if (error.empty()) error = "the file holds no pictures";
        return nullptr;
    }
    // The file's bytes go along because the worker opens them a second time for the sound, with a
    // read position of its own.
    return std::make_unique<FilmPlayback>(std::move(input), std::move(decoder), stream, std::move(file));
}

}  // namespace arbook::engine
