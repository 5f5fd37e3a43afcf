/*
 * Allocates FFmpeg objects straight into owning handles, so that a later exception cannot leak
 * them.
 */
#include <corvane/ffmpeg/Handles.h>

#include <corvane/ffmpeg/Error.h>

namespace corvane::ffmpeg {

Frame makeFrame()
{
    return Frame(checkAllocated(av_frame_alloc()));
}

Packet makePacket()
{
    return Packet(checkAllocated(av_packet_alloc()));
}

CodecContext makeCodecContext(const AVCodec* codec)
{
    // A lookup that found no codec may be passed in directly and fails here.
    if (!codec)
        throw Error(AVERROR(ENOSYS), "find the codec");
    CodecContext context(checkAllocated(avcodec_alloc_context3(codec)));
    context->thread_count = 0; // as many as the machine has
    return context;
}

} // namespace corvane::ffmpeg
