#pragma once

#include <corvane/json/ParserSaxCallback.h>

namespace corvane::jsmn {

/// Also hands the path and the byte range of every object to a second function, which may be empty.
class ParseJsonResponse : public ParserSaxCallback
{
public:
    using ObjectCallback = std::function<void(const std::string& path, int start, int end)>;

    ParseJsonResponse(ValueCallback valueCallback, ObjectCallback objectCallback);

protected:
    void onObjectBegin(int start, int end) override;

private:
    ObjectCallback m_objectCallback;
};

} // namespace corvane::jsmn
