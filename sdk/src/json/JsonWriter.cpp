#include <corvane/json/JsonWriter.h>

#include "Escapes.h"

#include <ostream>
#include <utility>

namespace corvane::jsmn {

namespace {

constexpr int kIndentStep = 2;

} // namespace

JsonWriter::ObjectScope::ObjectScope(JsonWriter& writer, const std::string& key) : m_writer(writer)
{
    m_writer.writeKey(key);
    m_writer.endLine();
    m_writer.openObject();
}

JsonWriter::ObjectScope::~ObjectScope()
{
    m_writer.closeObject();
}

JsonWriter::JsonWriter(std::ostream& stream, bool compact) : m_stream(stream), m_compact(compact)
{
    openObject();
}

JsonWriter::~JsonWriter()
{
    closeObject();
}

void JsonWriter::writeMember(const std::string& key, const std::string& value)
{
    writeKey(key);
    m_stream << '"' << escape(value) << '"';
}

std::string JsonWriter::escape(const std::string& text)
{
    std::string escaped;
    escaped.reserve(text.size());
    for (const char c : text) {
        if (const std::size_t found = kEscapedCharacters.find(c); found != kEscapedCharacters.npos)
            escaped += {'\\', kEscapeLetters[found]};
        else if (c == '\0')
            escaped += "\\u0000"; // The reader takes a raw one for the end of the text.
        else
            escaped += c;
    }
    return escaped;
}

void JsonWriter::openObject()
{
    writeIndent();
    m_stream << '{';
    endLine();
    m_indent += kIndentStep;
    m_first = true;
}

void JsonWriter::closeObject()
{
    m_indent -= kIndentStep;
    endLine();
    writeIndent();
    m_stream << '}';
    m_first = false;
}

void JsonWriter::writeKey(const std::string& key)
{
    writeSeparator();
    writeIndent();
    m_stream << '"' << escape(key) << "\":";
}

void JsonWriter::writeSeparator()
{
    if (std::exchange(m_first, false))
        return;
    m_stream << ',';
    endLine();
}

void JsonWriter::writeIndent()
{
    if (!m_compact)
        m_stream << std::string(m_indent, ' ');
}

void JsonWriter::endLine()
{
    if (!m_compact)
        m_stream << '\n';
}

} // namespace corvane::jsmn
