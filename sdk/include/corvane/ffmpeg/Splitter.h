#pragma once

#include <corvane/ffmpeg/Handles.h>

#include <span>
#include <string>

namespace corvane::ffmpeg {

/// Reads a local media file as streams of packets.
class Splitter
{
public:
    /// Throws if the file is no media file, or is shorter than its own index says.
    explicit Splitter(const std::string& path);
    /// The same for a file that is read through `input`, which must outlive the splitter.
    explicit Splitter(AVIOContext& input);

    std::span<AVStream* const> streams() const { return {m_format->streams, m_format->nb_streams}; }
    /// Whether the file is a still picture, such as a PNG or a JPEG file, which reads as a video of one frame.
    bool isStillPicture() const;

    /// The main stream of this kind. Throws if there is none.
    AVStream& bestStream(AVMediaType type) const;

    /// The next packet of any stream, or null at the end of the file.
    Packet read();

private:
    void open(const std::string& url, AVFormatContext* format);
    void checkComplete() const;

    std::unique_ptr<AVFormatContext, FreeWith<avformat_close_input>> m_format;
};

/// How many quarter turns clockwise, 0 to 3, a player gives the stream's pictures.
int quarterTurns(const AVStream& stream);

} // namespace corvane::ffmpeg
