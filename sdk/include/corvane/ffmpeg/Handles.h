#pragma once

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

#include <memory>

namespace corvane::ffmpeg {

/// Deleter for the objects that FFmpeg frees through a pointer to their pointer.
template <auto free>
struct FreeWith
{
    template <typename Object>
    void operator()(Object* object) const
    {
        free(&object);
    }
};

using Frame = std::unique_ptr<AVFrame, FreeWith<av_frame_free>>;
using Packet = std::unique_ptr<AVPacket, FreeWith<av_packet_free>>;
using CodecContext = std::unique_ptr<AVCodecContext, FreeWith<avcodec_free_context>>;

Frame makeFrame();
Packet makePacket();

/// Throws `Error` if `codec` is null, as it is when this FFmpeg lacks it.
CodecContext makeCodecContext(const AVCodec* codec);

} // namespace corvane::ffmpeg
