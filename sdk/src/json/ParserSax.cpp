#include <corvane/json/ParserSax.h>

namespace corvane::jsmn {

ParserSax::ParserSax(bool indexInPath) : m_indexInPath(indexInPath) {}

std::string ParserSax::currentPath() const
{
    std::string path = m_stack.empty() ? "." : "";
    for (const PathElement& element : m_stack)
        path.append(element.name).append(indexSuffix(element)).append(".");
    path.append(m_current.name).append(indexSuffix(m_current));
    return path;
}

std::string ParserSax::indexSuffix(const PathElement& element) const
{
    return m_indexInPath && element.index >= 0 ? "[" + std::to_string(element.index) + "]" : "";
}

void ParserSax::onDocumentBegin()
{
    // An exception may have ended the last walk half-way.
    m_current = {"root"};
    m_readingKey = false;
    m_stack.clear();
}

void ParserSax::onArrayBegin()
{
    m_current.index = 0;
}

void ParserSax::onArrayItemEnd()
{
    ++m_current.index;
}

void ParserSax::onArrayEnd()
{
    m_current.index = PathElement::kNoIndex;
}

void ParserSax::onObjectBegin(int, int)
{
    m_stack.push_back(m_current);
}

void ParserSax::onKeyBegin()
{
    m_readingKey = true;
    m_current = {};
}

void ParserSax::onKeyEnd()
{
    m_readingKey = false;
}

void ParserSax::onObjectEnd()
{
    if (m_stack.empty())
        return;
    m_current = std::move(m_stack.back());
    m_stack.pop_back();
}

void ParserSax::onPrimitive(const std::string& text)
{
    onScalar(text, false);
}

void ParserSax::onString(const std::string& text)
{
    onScalar(text, true);
}

void ParserSax::onScalar(const std::string& text, bool isString)
{
    if (m_readingKey)
        m_current.name += text;
    else
        onValue(currentPath(), Value(text, isString));
}

} // namespace corvane::jsmn
