/*
 * Encodes pictures with libx264, taking the size, colours and time base from a source stream. Each
 * call of `encode` sends one picture and hands on the packets that are ready. The encoder may hold
 * pictures back and reorder them, so their durations wait in a map under their timestamps. A null
 * picture ends the stream and brings out the remaining packets; no picture can follow it.
 */
#include <corvane/ffmpeg/VideoEncoder.h>

#include <corvane/ffmpeg/Error.h>

extern "C" {
#include <libavutil/opt.h>
}

namespace corvane::ffmpeg {
namespace {

AVPixelFormat pixelFormatFor(const AVCodecParameters& source)
{
    // Halved colour planes need even sides.
    const bool even = source.width % 2 == 0 && source.height % 2 == 0;
    // The J formats carry the full range of the source in the pixel format itself.
    if (source.color_range == AVCOL_RANGE_JPEG)
        return even ? AV_PIX_FMT_YUVJ420P : AV_PIX_FMT_YUVJ444P;
    return even ? AV_PIX_FMT_YUV420P : AV_PIX_FMT_YUV444P;
}

} // namespace

VideoEncoder::VideoEncoder(const AVStream& source)
    : m_context(makeCodecContext(avcodec_find_encoder_by_name("libx264")))
{
    const AVCodecParameters& parameters = *source.codecpar;
    m_context->width = parameters.width;
    m_context->height = parameters.height;
    m_context->pix_fmt = pixelFormatFor(parameters);
    m_context->sample_aspect_ratio = parameters.sample_aspect_ratio;
    m_context->color_range = parameters.color_range;
    m_context->color_primaries = parameters.color_primaries;
    m_context->color_trc = parameters.color_trc;
    // The RGB matrix would be wrong for the YUV planes that the encoder receives.
    m_context->colorspace = parameters.color_space == AVCOL_SPC_RGB ? AVCOL_SPC_UNSPECIFIED : parameters.color_space;
    m_context->time_base = source.time_base;
    m_context->framerate = source.avg_frame_rate;
    // Puts the parameter sets into the context's extradata, where containers such as MP4 expect
    // them.
    m_context->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    av_opt_set(m_context->priv_data, "preset", preset, 0);
    av_opt_set(m_context->priv_data, "crf", rateFactor, 0);
    check(avcodec_open2(m_context.get(), nullptr, nullptr), "open the encoder");
}

void VideoEncoder::encode(Frame picture, const std::function<void(Packet)>& onPacket)
{
    if (picture) {
        // A decoded picture remembers its type, which the encoder would take for an order.
        picture->pict_type = AV_PICTURE_TYPE_NONE;
        m_durations[picture->pts] = picture->pkt_duration;
    }
    check(avcodec_send_frame(m_context.get(), picture.get()), "encode a picture");
    // One picture may yield no packet or several. EAGAIN asks for more input and EOF follows the
    // draining, so neither is a failure.
    for (;;) {
        Packet packet = makePacket();
        const int result = avcodec_receive_packet(m_context.get(), packet.get());
        if (result == AVERROR(EAGAIN) || result == AVERROR_EOF)
            return;
        check(result, "encode a packet");
        // Extracting also removes the entry, so the map does not grow with the length of the
        // video.
        if (const auto duration = m_durations.extract(packet->pts))
            packet->duration = duration.mapped();
        onPacket(std::move(packet));
    }
}

} // namespace corvane::ffmpeg
