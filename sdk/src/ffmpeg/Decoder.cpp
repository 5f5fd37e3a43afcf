/*
 * Opens a decoder for one stream and hands each decoded frame to a callback. Errors are thrown by
 * check().
 */
#include <corvane/ffmpeg/Decoder.h>

#include <corvane/ffmpeg/Error.h>

extern "C" {
#include <libavutil/cpu.h>
}

#include <algorithm>

namespace corvane::ffmpeg {

Decoder::Decoder(const AVStream& stream, int maxThreads)
    : m_context(makeCodecContext(avcodec_find_decoder(stream.codecpar->codec_id)))
{
    check(avcodec_parameters_to_context(m_context.get(), stream.codecpar), "set up the decoder");
    // At 0 or below, the context keeps the thread count that makeCodecContext set.
    if (maxThreads > 0)
        m_context->thread_count = std::min(maxThreads, av_cpu_count());
    m_context->pkt_timebase = stream.time_base;
    check(avcodec_open2(m_context.get(), nullptr, nullptr), "open the decoder");
}

void Decoder::decode(const AVPacket* packet, const std::function<void(Frame)>& onFrame)
{
    check(avcodec_send_packet(m_context.get(), packet), "decode a packet");
    // One packet may give no frame or several. Taking them all leaves the decoder ready for the
    // next packet; a null packet drains what it still holds.
    for (;;) {
        Frame frame = makeFrame();
        const int result = avcodec_receive_frame(m_context.get(), frame.get());
        if (result == AVERROR(EAGAIN) || result == AVERROR_EOF)
            return;
        check(result, "decode a frame");
        frame->pts = frame->best_effort_timestamp;
        onFrame(std::move(frame));
    }
}

} // namespace corvane::ffmpeg
