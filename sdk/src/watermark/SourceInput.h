#pragma once

#include <corvane/utils/GivenFileReader.h>

extern "C" {
#include <libavformat/avio.h>
}

#include <memory>
#include <stop_token>
#include <string>

namespace corvane::tiktokwatermarkremover {

/// The video that the user gave, as the input of a splitter: read on a thread that nobody waits for, so that a source
/// on a share that has stopped answering ends its removal as soon as it is stopped. A read that is stopped fails
/// with `AVERROR_EXIT`.
class SourceInput
{
public:
    /// Returns once the file is open, cannot be opened, or `stop` is requested: `file` tells which.
    SourceInput(const std::string& path, std::stop_token stop);

    filesystem::GivenFileReader& file() { return m_file; }
    /// Reads from where the last read or seek left off.
    AVIOContext& io() const { return *m_io; }

private:
    static int read(void* opaque, std::uint8_t* buffer, int size);
    static std::int64_t seek(void* opaque, std::int64_t offset, int whence);
    static void release(AVIOContext* io);

    filesystem::GivenFileReader m_file;
    std::uint64_t m_position = 0;
    std::unique_ptr<AVIOContext, decltype(&release)> m_io;
};

} // namespace corvane::tiktokwatermarkremover
