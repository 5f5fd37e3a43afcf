#pragma once

#include <corvane/ffmpeg/Handles.h>

#include <functional>
#include <map>

namespace corvane::ffmpeg {

/// Encodes H.264 for an MP4 file, with the size, colours and time base of a source stream.
class VideoEncoder
{
public:
    static constexpr char preset[] = "medium";
    /// The quality at which a second generation is hard to tell from the first.
    static constexpr char rateFactor[] = "18";

    explicit VideoEncoder(const AVStream& source);

    /// Its size and pixel format, which is always planar 8-bit YUV, are those that `encode` expects.
    const AVCodecContext& context() const { return *m_context; }

    /// Hands `onPacket` every packet that `picture` completes. A null picture drains the encoder.
    void encode(Frame picture, const std::function<void(Packet)>& onPacket);

private:
    CodecContext m_context;
    /// The encoder forgets how long a picture shows, and the muxer needs that for the last one. By time stamp.
    std::map<std::int64_t, std::int64_t> m_durations;
};

} // namespace corvane::ffmpeg
