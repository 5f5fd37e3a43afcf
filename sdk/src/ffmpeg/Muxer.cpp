#include <corvane/ffmpeg/Muxer.h>

#include <corvane/ffmpeg/Error.h>

#include <cstring>

namespace corvane::ffmpeg {

Muxer::Muxer(const std::string& path)
{
    AVFormatContext* format = nullptr;
    check(avformat_alloc_output_context2(&format, nullptr, "mp4", nullptr), "set up the container");
    m_format.reset(format);
    check(avio_open(&format->pb, ("file:" + path).c_str(), AVIO_FLAG_WRITE), "create the file");
}

void Muxer::close(AVFormatContext** format)
{
    avio_closep(&(*format)->pb);
    avformat_free_context(*format);
}

AVStream& Muxer::addStream(const AVStream& source)
{
    AVStream* target = checkAllocated(avformat_new_stream(m_format.get(), nullptr));
    target->time_base = source.time_base;
    target->disposition = source.disposition;
    m_routes[source.index] = {target, source.time_base};
    return *target;
}

void Muxer::copyStream(const AVStream& source)
{
    AVStream& target = addStream(source);
    check(avcodec_parameters_copy(target.codecpar, source.codecpar), "copy a stream's parameters");
    target.codecpar->codec_tag = 0; // the source's container may have its own tags
}

void Muxer::addEncodedStream(const AVStream& source, const AVCodecContext& encoder)
{
    AVStream& target = addStream(source);
    check(avcodec_parameters_from_context(target.codecpar, &encoder), "copy the encoder's parameters");
    std::size_t size = 0;
    if (const std::uint8_t* matrix = av_stream_get_side_data(&source, AV_PKT_DATA_DISPLAYMATRIX, &size))
        std::memcpy(checkAllocated(av_stream_new_side_data(&target, AV_PKT_DATA_DISPLAYMATRIX, size)), matrix, size);
}

void Muxer::start()
{
    check(avformat_write_header(m_format.get(), nullptr), "write the header");
}

void Muxer::write(Packet packet)
{
    const auto route = m_routes.find(packet->stream_index);
    if (route == m_routes.end())
        return;
    const auto [target, sourceTimeBase] = route->second;
    av_packet_rescale_ts(packet.get(), sourceTimeBase, target->time_base);
    packet->stream_index = target->index;
    check(av_interleaved_write_frame(m_format.get(), packet.get()), "write a packet");
}

void Muxer::finish()
{
    check(av_write_trailer(m_format.get()), "write the index");
    check(avio_closep(&m_format->pb), "close the file");
}

} // namespace corvane::ffmpeg
