#pragma once

#include <string>

namespace corvane::jsmn {

/// A JSON scalar: the decoded text of a string, or a primitive as it was written.
class Value
{
public:
    explicit Value(std::string text, bool isString = true);

    const std::string& text() const { return m_text; }
    operator const std::string&() const { return m_text; }

    bool isString() const { return m_isString; }
    /// The literals are recognised in any letter case, but not inside quotes.
    bool isTrue() const;
    bool isFalse() const;
    bool isNull() const;

private:
    bool isLiteral(const char* literal) const;

    std::string m_text;
    bool m_isString;
};

} // namespace corvane::jsmn
