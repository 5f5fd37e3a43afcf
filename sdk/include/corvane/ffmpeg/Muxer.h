#pragma once

#include <corvane/ffmpeg/Handles.h>

#include <map>
#include <string>

namespace corvane::ffmpeg {

/// Writes an MP4 file whose streams stand for streams of a source file. Add the streams, `start`, `write`, `finish`.
class Muxer
{
public:
    /// Creates the file, whatever its extension. Refuses whatever stands at the path already: a pipe put there would
    /// hold the opening until a reader came.
    explicit Muxer(const std::string& path);

    /// Adds a stream for the packets of `source` as they are.
    void copyStream(const AVStream& source);
    /// Adds a stream for the packets that `encoder` makes of `source`. Its orientation stays.
    void addEncodedStream(const AVStream& source, const AVCodecContext& encoder);

    void start();

    /// Takes a packet with the stream index and the time base of its source. Drops those of streams not added.
    void write(Packet packet);

    /// Completes and closes the file. Without this call it is unusable.
    void finish();

private:
    struct Route
    {
        AVStream* target;
        AVRational sourceTimeBase;
    };

    AVStream& addStream(const AVStream& source);
    static int writeTo(void* file, std::uint8_t* bytes, int size);
    static std::int64_t seekIn(void* file, std::int64_t offset, int whence);
    /// Flushes, closes and frees the file: an error of any write fails it.
    static int closeFile(AVIOContext** io);
    static void close(AVFormatContext** format);

    std::unique_ptr<AVFormatContext, FreeWith<close>> m_format;
    std::map<int, Route> m_routes; ///< By the source's stream index.
};

} // namespace corvane::ffmpeg
