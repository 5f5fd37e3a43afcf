/*
 * Writes packets into a new MP4 file through its own I/O callbacks on a file descriptor. Streams
 * are added first, then come start(), the packets and finish(). Each added stream leaves a route
 * from its source index to the output stream, which write() uses to renumber and retime packets.
 * Only finish() reports errors from closing; the cleanup in close() drops them.
 */
#include <corvane/ffmpeg/Muxer.h>

#include <corvane/ffmpeg/Error.h>

extern "C" {
#include <libavutil/mem.h>
}

#include <fcntl.h>
#include <unistd.h>

#include <cstring>

namespace corvane::ffmpeg {
namespace {

constexpr int bufferSize = 64 * 1024;

int descriptorOf(void* file)
{
    // The descriptor travels as the pointer's value, so there is nothing to allocate or free for
    // it.
    return int(reinterpret_cast<std::intptr_t>(file));
}

} // namespace

Muxer::Muxer(const std::string& path)
{
    AVFormatContext* format = nullptr;
    check(avformat_alloc_output_context2(&format, nullptr, "mp4", nullptr), "set up the container");
    // Owned from here on, so a throw below does not leak the context.
    m_format.reset(format);

    // O_EXCL makes this fail if the path already exists, so no file is overwritten.
    const int file = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (file < 0)
        throw Error(AVERROR(errno), "create the file");
    auto* buffer = static_cast<unsigned char*>(av_malloc(bufferSize));
    format->pb = buffer ? avio_alloc_context(buffer, bufferSize, 1, reinterpret_cast<void*>(std::intptr_t(file)),
                                             nullptr, &writeTo, &seekIn)
                        : nullptr;
    // Without an I/O context nothing owns the buffer or the descriptor yet, so both are released
    // by hand.
    if (!format->pb) {
        av_free(buffer);
        ::close(file);
        throw std::bad_alloc();
    }
}

int Muxer::writeTo(void* file, std::uint8_t* bytes, int size)
{
    // write() may take only part of the bytes, so it is repeated for the rest. An interrupted call
    // counts as 0 bytes and is tried again.
    for (int written = 0; written < size;) {
        const ssize_t count = ::write(descriptorOf(file), bytes + written, std::size_t(size - written));
        if (count < 0 && errno != EINTR)
            return AVERROR(errno);
        written += int(std::max<ssize_t>(count, 0));
    }
    return size;
}

std::int64_t Muxer::seekIn(void* file, std::int64_t offset, int whence)
{
    // A question for the file's size, not a move: the position is put back after looking at the
    // end.
    if (whence == AVSEEK_SIZE) {
        const off_t here = ::lseek(descriptorOf(file), 0, SEEK_CUR);
        const off_t end = ::lseek(descriptorOf(file), 0, SEEK_END);
        return here < 0 || end < 0 || ::lseek(descriptorOf(file), here, SEEK_SET) < 0 ? AVERROR(errno) : end;
    }
    // AVSEEK_FORCE is FFmpeg's own flag and means nothing to lseek.
    const off_t position = ::lseek(descriptorOf(file), off_t(offset), whence & ~AVSEEK_FORCE);
    return position < 0 ? AVERROR(errno) : position;
}

int Muxer::closeFile(AVIOContext** io)
{
    // The buffered bytes must go out before the descriptor closes. A write error kept in the
    // context takes precedence over one from closing.
    avio_flush(*io);
    int error = (*io)->error;
    if (::close(descriptorOf((*io)->opaque)) != 0 && error == 0)
        error = AVERROR(errno);
    // Freed apart, as avio_context_free does not free the buffer. It also sets the pointer to
    // null, which keeps close() from closing the file twice.
    av_freep(&(*io)->buffer);
    avio_context_free(io);
    return error;
}

void Muxer::close(AVFormatContext** format)
{
    if ((*format)->pb)
        closeFile(&(*format)->pb);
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
    // The display matrix, which holds the rotation, is not among the encoder's parameters and
    // would be lost without this copy.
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
    // Packets of streams that were not added are dropped silently.
    if (route == m_routes.end())
        return;
    const auto [target, sourceTimeBase] = route->second;
    // The target's time base is read only now, because writing the header may have changed the one
    // set in addStream.
    av_packet_rescale_ts(packet.get(), sourceTimeBase, target->time_base);
    packet->stream_index = target->index;
    check(av_interleaved_write_frame(m_format.get(), packet.get()), "write a packet");
}

void Muxer::finish()
{
    // The trailer goes through the same I/O context, so it must come before the file is closed.
    check(av_write_trailer(m_format.get()), "write the index");
    check(closeFile(&m_format->pb), "write the file");
}

} // namespace corvane::ffmpeg
