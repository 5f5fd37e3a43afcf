#pragma once

#include <corvane/ffmpeg/Handles.h>

#include <functional>

namespace corvane::ffmpeg {

/// Turns the packets of one video or audio stream into frames.
class Decoder
{
public:
    explicit Decoder(const AVStream& stream);

    /// Hands `onFrame` every frame that `packet` completes. A null packet drains the decoder.
    void decode(const AVPacket* packet, const std::function<void(Frame)>& onFrame);

private:
    CodecContext m_context;
};

} // namespace corvane::ffmpeg
