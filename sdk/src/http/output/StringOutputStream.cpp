#include <corvane/http/output/StringOutputStream.h>

#include <utility>

namespace corvane {

std::uint64_t StringOutputStream::write(std::uint64_t size, const char* data)
{
    m_text.append(data, size);
    return size;
}

bool StringOutputStream::restart()
{
    m_text.clear();
    return true;
}

std::string StringOutputStream::take()
{
    return std::exchange(m_text, {});
}

} // namespace corvane
