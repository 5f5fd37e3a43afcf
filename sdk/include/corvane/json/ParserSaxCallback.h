#pragma once

#include <corvane/json/ParserSax.h>

#include <functional>

namespace corvane::jsmn {

/// Hands every scalar and its path, without array indexes, to a function, which may be empty.
class ParserSaxCallback : public ParserSax
{
public:
    using ValueCallback = std::function<void(const std::string& path, const Value& value)>;

    explicit ParserSaxCallback(ValueCallback valueCallback);

protected:
    void onValue(const std::string& path, const Value& value) override;

private:
    ValueCallback m_valueCallback;
};

} // namespace corvane::jsmn
