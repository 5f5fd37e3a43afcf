#pragma once

#include <corvane/http/output/CheckedOutputStream.h>
#include <corvane/http/output/Md5HashOutputStream.h>

namespace corvane {

/// Checks the bytes that are offered to `stream`, which may be null, against an MD5 digest.
class CheckedOutputStreamMD5 final : public CheckedOutputStream
{
public:
    CheckedOutputStreamMD5(std::shared_ptr<OutputStream> stream, const Md5Digest& expected);

    std::uint64_t write(std::uint64_t size, const char* data) override { return m_hashed.write(size, data); }
    boost::system::error_code close() override { return m_hashed.close(); }
    boost::system::error_code flush() override { return m_hashed.flush(); }
    bool check() const override;

private:
    Md5HashOutputStream m_hashed;
    Md5Digest m_expected;
};

} // namespace corvane
