#include <corvane/json/Value.h>

#include <boost/algorithm/string/predicate.hpp>

namespace corvane::jsmn {

Value::Value(std::string text, bool isString) : m_text(std::move(text)), m_isString(isString) {}

bool Value::isTrue() const
{
    return isLiteral("true");
}

bool Value::isFalse() const
{
    return isLiteral("false");
}

bool Value::isNull() const
{
    return isLiteral("null");
}

bool Value::isLiteral(const char* literal) const
{
    return !m_isString && boost::algorithm::iequals(m_text, literal, std::locale::classic());
}

} // namespace corvane::jsmn
