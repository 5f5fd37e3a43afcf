#pragma once

#include <corvane/utils/Logger.h>
#include <corvane/utils/Text.h>

#include <QString>

#include <typeinfo>

namespace Base {

/// The SDK's logger for a class of a Qt library: it takes QStrings too, and names its records after the
/// library's channel and the class that holds it. Any thread may use it.
///
///     struct GuiChannel { static const char* name() { return "app_Gui"; } };
///     Base::Logger<GuiChannel, Translator> m_log;
template <typename Channel, typename Class>
class Logger : public corvane::Logger
{
public:
    Logger() : corvane::Logger(Channel::name(), className()) {}

    /// Without namespaces and template arguments.
    static std::string className() { return corvane::shortTypeName(typeid(Class).name()); }

    void write(corvane::Severity severity, const QString& message) const
    {
        if (isEnabled(severity))
            log(severity, message.toStdString());
    }

    using corvane::Logger::error;
    using corvane::Logger::info;
    using corvane::Logger::trace;
    using corvane::Logger::warning;
    void trace(const QString& message) const { write(corvane::Severity::Trace, message); }
    void info(const QString& message) const { write(corvane::Severity::Info, message); }
    void warning(const QString& message) const { write(corvane::Severity::Warning, message); }
    void error(const QString& message) const { write(corvane::Severity::Error, message); }
};

} // namespace Base
