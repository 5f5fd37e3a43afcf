#include <corvane/json/ParserSaxCallback.h>

namespace corvane::jsmn {

ParserSaxCallback::ParserSaxCallback(ValueCallback valueCallback)
    : ParserSax(false), m_valueCallback(std::move(valueCallback))
{}

void ParserSaxCallback::onValue(const std::string& path, const Value& value)
{
    if (m_valueCallback)
        m_valueCallback(path, value);
}

} // namespace corvane::jsmn
