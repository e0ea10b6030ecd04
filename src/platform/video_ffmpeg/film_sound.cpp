/*
 * Decodes the sound track of a film in one go into interleaved floats at a fixed rate. Packets go
 * from the file to the decoder, its frames through a resampler that also changes the channels, and
 * the result grows in one vector. At the end the decoder is emptied first and the resampler after
 * it. A failure part way returns an empty result and not the part decoded so far.
 */
#include "platform/video_ffmpeg/film_sound.hpp"

extern "C" {
#include <libswresample/swresample.h>
}

#include "platform/media/audio_file.hpp"
#include "platform/video_ffmpeg/ffmpeg_input.hpp"

namespace arbook::engine {

namespace {

struct ResamplerCloser {
    // swr_free wants the address of a pointer, and the parameter's own copy serves for that.
    void operator()(SwrContext* context) const { swr_free(&context); }
};

}  // namespace

FilmSound decodeFilmSound(std::shared_ptr<const std::string> file, std::string& error) {
    using namespace ffmpeg;
    std::unique_ptr<Input> input = Input::open(std::move(file), error);
    if (!input) return {};
    CodecPtr decoder;
    const int stream = input->openDecoder(AVMEDIA_TYPE_AUDIO, decoder, error);
    if (stream < 0) return {};
    FilmSound sound;
    sound.startTime = ffmpeg::startTime(*input->format()->streams[stream]);

    AVChannelLayout in = decoder->ch_layout;
    // Some files give only a number of channels; the resampler needs to know which is which, so
    // the usual layout for that number is assumed.
    if (in.order == AV_CHANNEL_ORDER_UNSPEC) av_channel_layout_default(&in, in.nb_channels);
    // Mono stays mono (the mixer plays it on both sides at full level); more
    // channels are mixed down to two.
    sound.channels = in.nb_channels == 1 ? 1 : 2;
    const int channels = sound.channels;
    AVChannelLayout outLayout;
    av_channel_layout_default(&outLayout, channels);
    SwrContext* raw = nullptr;
    if (swr_alloc_set_opts2(&raw, &outLayout, AV_SAMPLE_FMT_FLT, kFilmSoundRate, &in, decoder->sample_fmt,
                            decoder->sample_rate, 0, nullptr) < 0 ||
        swr_init(raw) < 0) {
        // No owner holds the resampler yet, so it is freed by hand.
        swr_free(&raw);
        error = "cannot convert the film's sound";
        return {};
    }
    std::unique_ptr<SwrContext, ResamplerCloser> resampler(raw);

    auto samples = std::make_shared<std::vector<float>>();
    PacketPtr packet(av_packet_alloc());
    FramePtr frame(av_frame_alloc());
    // Appends one frame, converted, to samples; a null frame fetches what the resampler still
    // holds back.
    const auto convert = [&](const AVFrame* from) -> bool {
        // An upper estimate: 1024 samples at 44100 become about 1115 at 48000, plus what was held
        // back. The vector grows by that much and is cut to the real number afterwards.
        const int room = swr_get_out_samples(resampler.get(), from ? from->nb_samples : 0);
        if (room <= 0) return true;
        const std::size_t at = samples->size();
        samples->resize(at + static_cast<std::size_t>(room) * channels);
        auto* out = reinterpret_cast<std::uint8_t*>(samples->data() + at);
        const int got = swr_convert(resampler.get(), &out, room,
                                    from ? const_cast<const std::uint8_t**>(from->extended_data) : nullptr,
                                    from ? from->nb_samples : 0);
        samples->resize(at + static_cast<std::size_t>(std::max(got, 0)) * channels);
        // Counts one sample per channel as one, so mono and stereo have the same limit in time.
        // Testing after each frame stops an overlong track early.
        if (static_cast<std::int64_t>(samples->size() / channels) > kDefaultMaxAudioFrames) {
            error = "the sound track is longer than the audio limit";
            return false;
        }
        return got >= 0;
    };
    // Takes all the frames that are ready, since one packet may hold several and a full decoder
    // would refuse the next packet.
    const auto drain = [&]() -> bool {
        for (;;) {
            const int code = avcodec_receive_frame(decoder.get(), frame.get());
            if (code == AVERROR(EAGAIN) || code == AVERROR_EOF) return true;
            if (code < 0) {
                error = "damaged sound data (" + errorText(code) + ")";
                return false;
            }
            const bool ok = convert(frame.get());
            av_frame_unref(frame.get());
            if (!ok) return false;
        }
    };
    for (;;) {
        const int code = av_read_frame(input->format(), packet.get());
        if (code == AVERROR_EOF) break;
        if (code < 0) {
            error = "damaged film data (" + errorText(code) + ")";
            return {};
        }
        if (packet->stream_index == stream && avcodec_send_packet(decoder.get(), packet.get()) < 0) {
            av_packet_unref(packet.get());
            error = "damaged sound data";
            return {};
        }
        av_packet_unref(packet.get());
        if (!drain()) return {};
    }
    avcodec_send_packet(decoder.get(), nullptr);
    if (!drain() || !convert(nullptr)) return {};
    // Leaves the pointer null, so callers need to test only that and not the length too.
    if (samples->empty()) return {};
    sound.samples = std::move(samples);
    return sound;
}

}  // namespace arbook::engine
