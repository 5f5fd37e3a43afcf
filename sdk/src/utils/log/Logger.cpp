#include <corvane/utils/Logger.h>

#include "log/LogRecord.h"

namespace corvane {

Logger::Logger(std::string channel, std::string className, const void* tag)
    : m_channel(std::move(channel)), m_className(std::move(className)), m_tag(tag)
{}

void Logger::writeFormatted(Severity severity, const char* pattern, detail::Printables arguments) const
{
    if (isEnabled(severity))
        write(severity, arguments.size() == 0 ? pattern : detail::safeFormat(pattern, arguments));
}

void Logger::writeValues(Severity severity, detail::Printables values) const
{
    if (isEnabled(severity))
        write(severity, detail::concatenate(values));
}

void Logger::write(Severity severity, std::string_view text) const
{
    detail::pushRecord({severity, m_channel, m_className, m_tag, text});
}

} // namespace corvane
