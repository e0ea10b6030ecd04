#pragma once
// A film held in memory, opened with libavformat. FFmpeg's headers stay in
// this module: nothing outside it includes this file.
extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace arbook::engine::ffmpeg {

// Films larger than this are refused before anything is decoded: a picture
// this size already takes 33 MB a frame.
inline constexpr int kMaxSide = 4096;
inline constexpr long kMaxPixels = 3840L * 2160L;

std::string errorText(int code);

struct FormatCloser {
    void operator()(AVFormatContext* context) const;
};
struct CodecCloser {
    void operator()(AVCodecContext* context) const { avcodec_free_context(&context); }
};
struct FrameCloser {
    void operator()(AVFrame* frame) const { av_frame_free(&frame); }
};
struct PacketCloser {
    void operator()(AVPacket* packet) const { av_packet_free(&packet); }
};
using CodecPtr = std::unique_ptr<AVCodecContext, CodecCloser>;
using FramePtr = std::unique_ptr<AVFrame, FrameCloser>;
using PacketPtr = std::unique_ptr<AVPacket, PacketCloser>;

// The demuxer over the bytes, which it shares.
class Input {
public:
    // Null with `error` set when the bytes are not a film FFmpeg can read.
    static std::unique_ptr<Input> open(std::shared_ptr<const std::string> bytes, std::string& error);
    ~Input();
    Input(const Input&) = delete;
    Input& operator=(const Input&) = delete;

    AVFormatContext* format() const { return format_.get(); }
    // The best stream of a kind and its opened decoder; -1 and null when the
    // film has none. `error` is set when there is one but it cannot be decoded.
    int openDecoder(AVMediaType type, CodecPtr& decoder, std::string& error);

private:
    Input() = default;
    std::shared_ptr<const std::string> bytes_;
    std::int64_t position_ = 0;
    std::unique_ptr<AVFormatContext, FormatCloser> format_;
    AVIOContext* io_ = nullptr;

    static int read(void* self, std::uint8_t* buffer, int size);
    static std::int64_t seek(void* self, std::int64_t offset, int whence);
};

// Seconds at which a stream's first frame is due; 0 when it does not say.
double startTime(const AVStream& stream);

// What the asset loader tells the player about a film. The duration is the
// pictures': from the first picture to the end of the last.
struct FilmInfo {
    double duration = 0.0;
    int width = 0;
    int height = 0;
    double frameRate = 0.0;
};
// Null with `error` set: unreadable, no picture, an unknown codec, too large.
std::optional<FilmInfo> probe(std::shared_ptr<const std::string> bytes, std::string& error);

}  // namespace arbook::engine::ffmpeg
