#pragma once

#include "stream/SourceStream.h"

#include <fstream>
#include <string>

namespace corvane::http::detail {

/// The source of a file URL. Whatever keeps the file from opening is reported as no_such_file_or_directory.
class FileStream final : public SourceStream
{
public:
    FileStream(asio::any_io_executor executor, std::string path);

    void asyncOpen(Completion completion) override;
    void asyncReadSome(asio::mutable_buffer buffer, ReadCompletion completion) override;
    void asyncClose(Completion completion) override;
    void close() override;
    bool isOpen() const override;
    const ResponseHeader* response() const override { return nullptr; }

private:
    std::pair<error_code, std::size_t> read(asio::mutable_buffer buffer);

    asio::any_io_executor m_executor;
    std::string m_path;
    std::ifstream m_file;
};

} // namespace corvane::http::detail
