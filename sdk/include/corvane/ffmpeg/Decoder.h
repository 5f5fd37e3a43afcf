#pragma once

#include <corvane/ffmpeg/Handles.h>

#include <functional>

namespace corvane::ffmpeg {

/// Turns the packets of one video or audio stream into frames.
class Decoder
{
public:
    /// Each of the decoder's threads holds a picture of its own. `maxThreads` bounds them, whatever the number of
    /// processors; 0 leaves it to that number.
    explicit Decoder(const AVStream& stream, int maxThreads = 0);

    /// Hands `onFrame` every frame that `packet` completes. A null packet drains the decoder.
    void decode(const AVPacket* packet, const std::function<void(Frame)>& onFrame);

private:
    CodecContext m_context;
};

} // namespace corvane::ffmpeg
