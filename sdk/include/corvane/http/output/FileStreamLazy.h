#pragma once

#include <corvane/http/output/FileStream.h>

#include <memory>
#include <optional>
#include <string>

namespace corvane {

/// A `FileStream` that is opened by the first write, so that a download which never delivers a body neither leaves
/// an empty file behind nor cuts a partial one.
class FileStreamLazy final : public OutputStream
{
public:
    FileStreamLazy(std::string path, std::uint64_t size);

    /// Throws what `FileStream`'s constructor throws; the next write then tries to open the file again.
    std::uint64_t write(std::uint64_t size, const char* data) override;
    boost::system::error_code close() override;
    boost::system::error_code flush() override;
    bool restart() override;

private:
    std::string m_path;
    std::uint64_t m_size;
    std::optional<FileStream> m_stream;
};

/// The usual target of a download; `size` is the download's start position.
std::shared_ptr<OutputStream> createFileStreamLazy(std::string path, std::uint64_t size);

} // namespace corvane
