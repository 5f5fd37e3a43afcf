#pragma once

#include <corvane/utils/Format.h>
#include <corvane/utils/Log.h>

#include <string>

namespace corvane {

/// Stamps records with a channel and, if given, the class name and the address of its owner.
///
///     Logger m_log{"downloader", "DownloadQueue", this};
///     m_log.warning("read completed with ec = %1%, %2%", ec, ec.message());
///
/// Nothing is formatted for a record below the channel's threshold, and a pattern that does not fit its
/// arguments never throws. A text without arguments is written as it is. Dumps of HTTP messages may be
/// passed as arguments: the log masks their secret headers. A logger never changes, so any thread may use it.
class Logger
{
public:
    explicit Logger(std::string channel, std::string className = {}, const void* tag = nullptr);

    template <class... Args>
    void trace(const char* pattern, const Args&... args) const
    {
        logFormatted(Severity::Trace, pattern, args...);
    }

    template <class... Args>
    void debug(const char* pattern, const Args&... args) const
    {
        logFormatted(Severity::Debug, pattern, args...);
    }

    template <class... Args>
    void info(const char* pattern, const Args&... args) const
    {
        logFormatted(Severity::Info, pattern, args...);
    }

    template <class... Args>
    void warning(const char* pattern, const Args&... args) const
    {
        logFormatted(Severity::Warning, pattern, args...);
    }

    template <class... Args>
    void error(const char* pattern, const Args&... args) const
    {
        logFormatted(Severity::Error, pattern, args...);
    }

    template <class... Args>
    void fatal(const char* pattern, const Args&... args) const
    {
        logFormatted(Severity::Fatal, pattern, args...);
    }

    template <class... Args>
    void logFormatted(Severity severity, const char* pattern, const Args&... args) const
    {
        writeFormatted(severity, pattern, {detail::Printable(args)...});
    }

    /// Writes the values one after the other. If a `<<` throws, nothing is written and the caller gets the exception.
    template <class... Values>
    void log(Severity severity, const Values&... values) const
    {
        writeValues(severity, {detail::Printable(values)...});
    }

    /// For callers whose arguments are themselves costly to make.
    bool isEnabled(Severity severity) const { return isLogged(severity, m_channel); }

private:
    void writeFormatted(Severity severity, const char* pattern, detail::Printables arguments) const;
    void writeValues(Severity severity, detail::Printables values) const;
    void write(Severity severity, std::string_view text) const;

    std::string m_channel;
    std::string m_className;
    const void* m_tag;
};

/// `logger_t<1>` says that several threads share the logger, `logger_t<0>` that one uses it at a time.
template <int Shared>
using logger_t = Logger;

} // namespace corvane
