#include <corvane/ffmpeg/Splitter.h>

#include <corvane/ffmpeg/Error.h>

extern "C" {
#include <libavutil/display.h>
}

#include <cmath>
#include <string_view>

namespace corvane::ffmpeg {

Splitter::Splitter(const std::string& path)
{
    // Without the prefix, a colon in the name would choose a protocol.
    open("file:" + path, nullptr);
}

Splitter::Splitter(AVIOContext& input)
{
    AVFormatContext* format = checkAllocated(avformat_alloc_context());
    format->pb = &input;
    format->flags |= AVFMT_FLAG_CUSTOM_IO;
    open("", format);
}

/// Opens `url`, or the input that `format` has been given, which the opening frees on a failure.
void Splitter::open(const std::string& url, AVFormatContext* format)
{
    // Failures reach the caller as exceptions; FFmpeg's own chatter would only clutter the terminal.
    static std::once_flag silenced;
    std::call_once(silenced, av_log_set_level, AV_LOG_QUIET);

    check(avformat_open_input(&format, url.c_str(), nullptr, nullptr), "open the file");
    m_format.reset(format);
    check(avformat_find_stream_info(format, nullptr), "read the streams");
    checkComplete();
}

// The demuxer ends a file that was cut between two packets as if it were whole.
void Splitter::checkComplete() const
{
    const std::int64_t size = avio_size(m_format->pb);
    for (AVStream* stream : streams()) {
        const AVIndexEntry* last = avformat_index_get_entry(stream, avformat_index_get_entries_count(stream) - 1);
        if (last && last->pos + last->size > size)
            throw Error(AVERROR_EOF, "find all packets");
    }
}

AVStream& Splitter::bestStream(AVMediaType type) const
{
    return *streams()[check(av_find_best_stream(m_format.get(), type, -1, -1, nullptr, 0), "find the stream")];
}

Packet Splitter::read()
{
    Packet packet = makePacket();
    const int result = av_read_frame(m_format.get(), packet.get());
    if (result == AVERROR_EOF)
        return nullptr;
    check(packet->flags & AV_PKT_FLAG_CORRUPT ? AVERROR_INVALIDDATA : result, "read a packet");
    return packet;
}

int quarterTurns(const AVStream& stream)
{
    const std::uint8_t* matrix = av_stream_get_side_data(&stream, AV_PKT_DATA_DISPLAYMATRIX, nullptr);
    const double counterClockwise = matrix ? av_display_rotation_get(reinterpret_cast<const std::int32_t*>(matrix)) : 0;
    return std::isnan(counterClockwise) ? 0 : (4 - std::lround(counterClockwise / 90)) % 4;
}

bool Splitter::isStillPicture() const
{
    // The demuxers of pictures: "image2" for a named file, and one "..._pipe" for each kind of picture.
    const std::string_view name = m_format->iformat->name;
    return name == "image2" || name.ends_with("_pipe");
}

} // namespace corvane::ffmpeg
