/*
 * Turns PNG bytes into a frame, and a frame into JPEG bytes, each time with a codec context that
 * lives for one call. Both ways send one input and take one output without draining the codec, so
 * they depend on a codec that answers at once.
 */
#include <corvane/ffmpeg/StillPicture.h>

#include <corvane/ffmpeg/Error.h>
#include <corvane/ffmpeg/PictureConverter.h>

namespace corvane::ffmpeg {
namespace {

constexpr int jpegQuantizer = 3; // from 2, the best, to 31

CodecContext makeStillContext(const AVCodec* codec)
{
    CodecContext context = makeCodecContext(codec);
    context->thread_count = 1; // with more, a codec holds its only picture back
    return context;
}

} // namespace

Frame decodePng(std::span<const std::uint8_t> bytes)
{
    const CodecContext decoder = makeStillContext(avcodec_find_decoder(AV_CODEC_ID_PNG));
    check(avcodec_open2(decoder.get(), nullptr, nullptr), "open the PNG decoder");

    const Packet packet = makePacket();
    // The packet gets the zeroed padding that decoders may read beyond the data, and which a span
    // need not have.
    check(av_new_packet(packet.get(), bytes.size()), "allocate a packet");
    std::ranges::copy(bytes, packet->data);
    check(avcodec_send_packet(decoder.get(), packet.get()), "decode a PNG picture");
    Frame picture = makeFrame();
    check(avcodec_receive_frame(decoder.get(), picture.get()), "decode a PNG picture");
    return picture;
}

std::vector<char> encodeJpeg(const AVFrame& picture)
{
    const CodecContext encoder = makeStillContext(avcodec_find_encoder(AV_CODEC_ID_MJPEG));
    encoder->width = picture.width;
    encoder->height = picture.height;
    encoder->pix_fmt = AV_PIX_FMT_YUVJ420P;
    encoder->time_base = {1, 1};
    // Makes the encoder take its quantizer from the frame's quality instead of aiming at a bit
    // rate.
    encoder->flags |= AV_CODEC_FLAG_QSCALE;
    check(avcodec_open2(encoder.get(), nullptr, nullptr), "open the JPEG encoder");

    // Even a picture in the right format is copied here, so the quality can be set without
    // touching the caller's frame.
    const Frame converted = PictureConverter(picture.width, picture.height, encoder->pix_fmt).convert(picture);
    converted->quality = FF_QP2LAMBDA * jpegQuantizer;
    check(avcodec_send_frame(encoder.get(), converted.get()), "encode a JPEG picture");
    const Packet packet = makePacket();
    check(avcodec_receive_packet(encoder.get(), packet.get()), "encode a JPEG picture");
    return {packet->data, packet->data + packet->size};
}

} // namespace corvane::ffmpeg
