#include <corvane/http/output/CheckedOutputStreamMD5.h>

#include <algorithm>

namespace corvane {

CheckedOutputStreamMD5::CheckedOutputStreamMD5(std::shared_ptr<OutputStream> stream, const Md5Digest& expected)
    : m_hashed(std::move(stream)), m_expected(expected)
{}

bool CheckedOutputStreamMD5::check() const
{
    return std::ranges::equal(m_hashed.hash(), m_expected);
}

} // namespace corvane
