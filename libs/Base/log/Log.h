#pragma once

#include <Base/qml/QmlModule.h>

#include <QObject>
#include <QStringList>

namespace Base {

/// Writes to the program's log, for QML and for code that has no `Logger` of its own. `where` becomes the
/// record's channel. The writers may be called from any thread, the rest from the GUI thread.
class Log : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    enum Level
    {
        TraceLevel,
        DebugLevel,
        InfoLevel,
        WarningLevel,
        ErrorLevel,
        FatalLevel
    };
    Q_ENUM(Level)

    /// Starts the log in the application's data folder. Each source is "channel=level", the threshold of
    /// that channel; the channel "all" stands for every other one, which otherwise logs from info up.
    /// A level is named in full or by its initial, and anything else means trace.
    static void initialize(const QStringList& sources);
    /// Flushes and closes the log; later records are dropped.
    static void shutdown();

    /// The object for QML, null before `initialize`.
    static Log* instance();
    /// The one object, as the singleton of every engine.
    static Log* create(QQmlEngine*, QJSEngine*);
    static QString logFilePath();

    Q_INVOKABLE static void write(const QString& message, Base::Log::Level level = InfoLevel);
    Q_INVOKABLE static void write(const QString& where, const QString& message, Base::Log::Level level = InfoLevel);

    Q_INVOKABLE static void fatal(const QString& message) { write(message, FatalLevel); }
    Q_INVOKABLE static void fatal(const QString& where, const QString& message) { write(where, message, FatalLevel); }
    Q_INVOKABLE static void error(const QString& message) { write(message, ErrorLevel); }
    Q_INVOKABLE static void error(const QString& where, const QString& message) { write(where, message, ErrorLevel); }
    Q_INVOKABLE static void warning(const QString& message) { write(message, WarningLevel); }
    Q_INVOKABLE static void warning(const QString& where, const QString& message)
    {
        write(where, message, WarningLevel);
    }
    Q_INVOKABLE static void info(const QString& message) { write(message, InfoLevel); }
    Q_INVOKABLE static void info(const QString& where, const QString& message) { write(where, message, InfoLevel); }
    Q_INVOKABLE static void debug(const QString& message) { write(message, DebugLevel); }
    Q_INVOKABLE static void debug(const QString& where, const QString& message) { write(where, message, DebugLevel); }
    Q_INVOKABLE static void trace(const QString& message) { write(message, TraceLevel); }
    Q_INVOKABLE static void trace(const QString& where, const QString& message) { write(where, message, TraceLevel); }

private:
    // Only `initialize` makes the object, so that every engine has the one that `instance` gives.
    Log() = default;
};

} // namespace Base
