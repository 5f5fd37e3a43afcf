#include <corvane/utils/Logger.h>

#include "log/LogRecord.h"

#include <corvane/utils/LoggableText.h>

namespace corvane {

Logger::Logger(std::string channel, std::string className, const void* tag)
    : m_channel(std::move(channel)), m_className(std::move(className)), m_tag(tag)
{}

namespace {

/// The arguments are where outside text enters a record, so each is cut on its own: a long answer leaves room
/// for the rest of the record.
std::string formatCut(const char* pattern, detail::Printables arguments)
{
    std::vector<std::string> texts;
    try {
        texts = detail::cutTexts(arguments, maxLoggedTextLength);
    } catch (...) {
        return detail::safeFormat(pattern, arguments);
    }
    return detail::safeFormatTexts(pattern, texts);
}

std::string concatenateCut(detail::Printables values)
{
    std::string text;
    for (const std::string& value : detail::cutTexts(values, maxLoggedTextLength))
        text += value;
    return text;
}

} // namespace

void Logger::writeFormatted(Severity severity, const char* pattern, detail::Printables arguments) const
{
    if (isEnabled(severity))
        write(severity, arguments.size() == 0 ? pattern : formatCut(pattern, arguments));
}

void Logger::writeValues(Severity severity, detail::Printables values) const
{
    if (isEnabled(severity))
        write(severity, concatenateCut(values));
}

void Logger::write(Severity severity, std::string_view text) const
{
    detail::pushRecord({severity, m_channel, m_className, m_tag, text});
}

} // namespace corvane
