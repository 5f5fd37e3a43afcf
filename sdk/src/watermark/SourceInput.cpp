#include "SourceInput.h"

#include <corvane/ffmpeg/Error.h>

extern "C" {
#include <libavutil/mem.h>
}

namespace corvane::tiktokwatermarkremover {
namespace {

using Status = filesystem::GivenFile::Status;

constexpr int bufferSize = 64 * 1024;

} // namespace

SourceInput::SourceInput(const std::string& path, std::stop_token stop)
    : m_file(path, std::move(stop)), m_io(nullptr, &release)
{
    auto* buffer = static_cast<unsigned char*>(ffmpeg::checkAllocated(av_malloc(bufferSize)));
    m_io.reset(avio_alloc_context(buffer, bufferSize, 0, this, &read, nullptr, &seek));
    if (!m_io) {
        av_free(buffer);
        throw std::bad_alloc();
    }
}

int SourceInput::read(void* opaque, std::uint8_t* buffer, int size)
{
    auto& self = *static_cast<SourceInput*>(opaque);
    const std::ptrdiff_t count =
        self.m_file.read(self.m_position, {reinterpret_cast<char*>(buffer), std::size_t(size)});
    if (count < 0)
        return self.m_file.status() == Status::Cancelled ? AVERROR_EXIT : AVERROR(EIO);
    if (count == 0)
        return AVERROR_EOF;
    self.m_position += std::uint64_t(count);
    return int(count);
}

std::int64_t SourceInput::seek(void* opaque, std::int64_t offset, int whence)
{
    auto& self = *static_cast<SourceInput*>(opaque);
    const auto size = std::int64_t(self.m_file.size());
    std::int64_t position = offset;
    switch (whence & ~AVSEEK_FORCE) {
    case AVSEEK_SIZE:
        return size;
    case SEEK_SET:
        break;
    case SEEK_CUR:
        position += std::int64_t(self.m_position);
        break;
    case SEEK_END:
        position += size;
        break;
    default:
        return AVERROR(EINVAL);
    }
    if (position < 0)
        return AVERROR(EINVAL);
    self.m_position = std::uint64_t(position);
    return position;
}

void SourceInput::release(AVIOContext* io)
{
    // FFmpeg may have put a buffer of its own in place of the one given.
    av_freep(&io->buffer);
    avio_context_free(&io);
}

} // namespace corvane::tiktokwatermarkremover
