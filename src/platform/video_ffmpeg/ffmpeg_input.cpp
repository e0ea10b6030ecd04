/*
 * Opens a film held in memory with libavformat, sets up decoders for its streams and measures it.
 * FFmpeg reaches the bytes through two callbacks, read and seek, which share position_ as their
 * cursor. probe() opens the film, then a picture decoder, checks the size and last scans packets
 * for the end, giving up at the first failure with a message in `error`. That scan moves the
 * demuxer, so the Input it used is discarded.
 */
#include "platform/video_ffmpeg/ffmpeg_input.hpp"

#include <algorithm>
#include <cstring>

namespace arbook::engine::ffmpeg {

std::string errorText(int code) {
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(code, text, sizeof text);
    return text;
}

// avformat_close_input nulls the pointer it is given, which here is only the deleter's own copy.
void FormatCloser::operator()(AVFormatContext* context) const { avformat_close_input(&context); }

int Input::read(void* self, std::uint8_t* buffer, int size) {
    auto* in = static_cast<Input*>(self);
    const auto total = static_cast<std::int64_t>(in->bytes_->size());
    // seek() may leave the position past the end, hence the comparison with >=. FFmpeg expects
    // AVERROR_EOF here, not a count of 0.
    if (in->position_ >= total) return AVERROR_EOF;
    // Compared in 64 bits, so what remains of a film over 2 GB is not cut short; the result is at
    // most `size` and fits an int.
    const auto n = static_cast<int>(std::min<std::int64_t>(size, total - in->position_));
    std::memcpy(buffer, in->bytes_->data() + in->position_, static_cast<std::size_t>(n));
    in->position_ += n;
    return n;
}

std::int64_t Input::seek(void* self, std::int64_t offset, int whence) {
    auto* in = static_cast<Input*>(self);
    const auto total = static_cast<std::int64_t>(in->bytes_->size());
    // AVSEEK_SIZE is a question about the length and must not move the position.
    if (whence & AVSEEK_SIZE) return total;
    std::int64_t base = 0;
    switch (whence & ~AVSEEK_FORCE) {
        case SEEK_SET:
            base = 0;
            break;
        case SEEK_CUR:
            base = in->position_;
            break;
        case SEEK_END:
            base = total;
            break;
        default:
            return -1;
    }
    std::int64_t target = 0;
    // The offset can come from the film's own data, so the sum is checked for overflow before it
    // becomes the position.
    if (__builtin_add_overflow(base, offset, &target) || target < 0) return -1;
    in->position_ = target;
    return target;
}

std::unique_ptr<Input> Input::open(std::shared_ptr<const std::string> bytes, std::string& error) {
    std::unique_ptr<Input> in(new Input());
    in->bytes_ = std::move(bytes);
    constexpr int kBufferSize = 32768;
    auto* buffer = static_cast<std::uint8_t*>(av_malloc(kBufferSize));
    // FFmpeg keeps this raw pointer for its callbacks, so the Input must stay at one address; it
    // lives on the heap and cannot be copied.
    in->io_ = avio_alloc_context(buffer, kBufferSize, 0, in.get(), &Input::read, nullptr, &Input::seek);
    if (!in->io_) {
        av_free(buffer);
        error = "out of memory";
        return nullptr;
    }
    AVFormatContext* format = avformat_alloc_context();
    format->pb = in->io_;
    // Marks the I/O context as ours: closing the format leaves it alone, and ~Input frees it.
    format->flags |= AVFMT_FLAG_CUSTOM_IO;
    if (const int code = avformat_open_input(&format, nullptr, nullptr, nullptr); code < 0) {
        // avformat_open_input frees the context when it fails.
        error = "not a film FFmpeg can read (" + errorText(code) + ")";
        return nullptr;
    }
    // Ownership passes only after success; taken earlier, a failed open would free the context
    // twice.
    in->format_.reset(format);
    if (const int code = avformat_find_stream_info(format, nullptr); code < 0) {
        error = "damaged film (" + errorText(code) + ")";
        return nullptr;
    }
    return in;
}

Input::~Input() {
    // The format goes first because it still refers to io_. The buffer is then freed through io_,
    // as FFmpeg may have replaced the one allocated in open(), and avio_context_free does not free
    // it.
    format_.reset();
    if (io_) {
        av_freep(&io_->buffer);
        avio_context_free(&io_);
    }
}

int Input::openDecoder(AVMediaType type, CodecPtr& decoder, std::string& error) {
    const int stream = av_find_best_stream(format_.get(), type, -1, -1, nullptr, 0);
    // Leaves `error` alone, which is how probe() tells a film without pictures from one it cannot
    // decode; it relies on `error` arriving empty.
    if (stream < 0) return -1;
    const AVCodecParameters* parameters = format_->streams[stream]->codecpar;
    const AVCodec* codec = avcodec_find_decoder(parameters->codec_id);
    const char* kind = type == AVMEDIA_TYPE_VIDEO ? "picture" : "sound";
    if (!codec) {
        error = std::string("unsupported ") + kind + " codec " + avcodec_get_name(parameters->codec_id);
        return -1;
    }
    decoder.reset(avcodec_alloc_context3(codec));
    if (!decoder || avcodec_parameters_to_context(decoder.get(), parameters) < 0) {
        error = std::string("cannot set up the ") + kind + " decoder";
        return -1;
    }
    // One thread each: a film plays beside the renderer and the mixer.
    decoder->thread_count = 1;
    // The parameters and the thread count have to be in place before this call, which sets the
    // decoder up from them.
    if (const int code = avcodec_open2(decoder.get(), codec, nullptr); code < 0) {
        error = std::string("cannot open the ") + kind + " decoder (" + errorText(code) + ")";
        return -1;
    }
    return stream;
}

double startTime(const AVStream& stream) {
    return stream.start_time == AV_NOPTS_VALUE ? 0.0 : double(stream.start_time) * av_q2d(stream.time_base);
}

namespace {

// The end of the last picture, read from the packets of the film's last
// seconds; 0 when there are none.
double picturesEnd(AVFormatContext* format, int stream) {
    const AVStream* video = format->streams[stream];
    const double tb = av_q2d(video->time_base);
    if (format->duration > 0) {
        // The container's duration is in AV_TIME_BASE units, the seek in the stream's: for 10 s
        // and a time base of 1/1000, it aims at 7000. Seeking backward lands at or before that
        // point, so the last pictures are not skipped.
        const double from = std::max(0.0, double(format->duration) / AV_TIME_BASE - 3.0);
        av_seek_frame(format, stream, static_cast<std::int64_t>(from / tb), AVSEEK_FLAG_BACKWARD);
    }
    PacketPtr packet(av_packet_alloc());
    double end = 0.0;
    // The cap bounds the work on a file with an endless run of packets.
    for (int read = 0; read < 100000 && av_read_frame(format, packet.get()) >= 0; ++read) {
        // Packets arrive in decoding order, so the last one read need not end last; hence the
        // maximum. At 1/1000, a time of 9960 and a duration of 40 end at 10.0 s.
        if (packet->stream_index == stream && packet->pts != AV_NOPTS_VALUE)
            end = std::max(end, double(packet->pts + std::max<std::int64_t>(packet->duration, 0)) * tb);
        av_packet_unref(packet.get());
    }
    return end;
}

}  // namespace

std::optional<FilmInfo> probe(std::shared_ptr<const std::string> bytes, std::string& error) {
    std::unique_ptr<Input> in = Input::open(std::move(bytes), error);
    if (!in) return std::nullopt;
    CodecPtr decoder;
    const int stream = in->openDecoder(AVMEDIA_TYPE_VIDEO, decoder, error);
    if (stream < 0) {
        if (error.empty()) error = "the file holds no pictures";
        return std::nullopt;
    }
    const AVStream* video = in->format()->streams[stream];
    FilmInfo info;
    info.width = decoder->width;
    info.height = decoder->height;
    if (info.width < 1 || info.height < 1) {
        error = "damaged film (no picture size)";
        return std::nullopt;
    }
    // Both limits matter: 4096x2160 keeps within the side but has 8847360 pixels, over the 8294400
    // allowed.
    if (info.width > kMaxSide || info.height > kMaxSide || long(info.width) * info.height > kMaxPixels) {
        error = "pictures of " + std::to_string(info.width) + "x" + std::to_string(info.height) +
                " are larger than the limit (" + std::to_string(kMaxSide) + " a side, 3840x2160 in all)";
        return std::nullopt;
    }
    AVRational rate = video->avg_frame_rate.num > 0 ? video->avg_frame_rate : video->r_frame_rate;
    info.frameRate = rate.num > 0 && rate.den > 0 ? av_q2d(rate) : 30.0;
    double end = picturesEnd(in->format(), stream);
    // Damaged packets can carry any time at all; past the container's own
    // length by more than a second, they are not believed.
    const double stated = in->format()->duration > 0 ? double(in->format()->duration) / AV_TIME_BASE : 0.0;
    // With 10 s stated, an end of 5000 becomes 10, while 10.8 is kept.
    if (stated > 0.0 && end > stated + 1.0) end = stated;
    if (end > 0.0) {
        // Stream times need not begin at 0: pictures from 2.0 to 12.0 last 10.0 s. Without any
        // packet times, the container's duration stands in.
        info.duration = std::max(0.0, end - startTime(*video));
    } else if (in->format()->duration > 0) {
        info.duration = double(in->format()->duration) / AV_TIME_BASE;
    } else {
        error = "the film holds no pictures it can say the time of";
        return std::nullopt;
    }
    return info;
}

}  // namespace arbook::engine::ffmpeg
