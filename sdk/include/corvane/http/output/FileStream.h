#pragma once

#include <corvane/http/output/OutputStream.h>

#include <cstdio>
#include <memory>
#include <string>

namespace corvane {

/// Writes into a file on disk: a new one, or the rest of a partial one.
///
/// `flush` and `close` report the first failure of the stream's life: "not enough space" for a full disk and
/// "file write failed" for anything else, both of the "corvane.kv" category.
class FileStream final : public OutputStream
{
public:
    /// With `size` 0, starts an empty file in a folder that exists. Otherwise cuts or extends the existing file to
    /// `size` bytes and goes on at its end. Throws `errors::invalid_operation` when it cannot.
    FileStream(const std::string& path, std::uint64_t size);

    /// Stores nothing after `close`.
    std::uint64_t write(std::uint64_t size, const char* data) override;
    boost::system::error_code close() override;
    boost::system::error_code flush() override;
    /// Cuts the file to nothing. False after `close` or a failure.
    bool restart() override;

private:
    struct Closer
    {
        void operator()(std::FILE* file) const { std::fclose(file); }
    };

    void recordFailure();

    std::unique_ptr<std::FILE, Closer> m_file;
    boost::system::error_code m_failure;
};

} // namespace corvane
