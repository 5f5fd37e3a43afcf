#include <corvane/json/ParseJsonResponse.h>

namespace corvane::jsmn {

ParseJsonResponse::ParseJsonResponse(ValueCallback valueCallback, ObjectCallback objectCallback)
    : ParserSaxCallback(std::move(valueCallback)), m_objectCallback(std::move(objectCallback))
{}

void ParseJsonResponse::onObjectBegin(int start, int end)
{
    if (m_objectCallback)
        m_objectCallback(currentPath(), start, end);
    ParserSaxCallback::onObjectBegin(start, end);
}

} // namespace corvane::jsmn
