#pragma once

#include <corvane/http/output/HashOutputStream.h>
#include <corvane/utils/Md5Context.h>

#include <memory>

namespace corvane {

/// The MD5 of every byte that is offered to `stream`, stored or not. Without a stream it only hashes.
class Md5HashOutputStream final : public HashOutputStream
{
public:
    explicit Md5HashOutputStream(std::shared_ptr<OutputStream> stream);

    std::uint64_t write(std::uint64_t size, const char* data) override;
    boost::system::error_code close() override;
    boost::system::error_code flush() override;
    /// Starts the hash over with the stream, so that a download that starts its output over hashes only what it keeps.
    bool restart() override;
    std::vector<unsigned char> hash() const override;

private:
    std::shared_ptr<OutputStream> m_stream;
    Md5Context m_md5;
};

} // namespace corvane
