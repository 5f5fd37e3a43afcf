/*
 * Passes records from Qt code and QML on to the corvane log, turning each QString into UTF-8.
 * `initialize` comes first: it starts the log and makes the one object that `instance` and
 * `create` hand out. The short writers such as `warning` all end in the two `write` overloads
 * here.
 */
#include <Base/log/Log.h>

#include <Base/system/FileSystem.h>
#include <corvane/utils/Log.h>

#include <memory>

namespace Base {
namespace {

constexpr char logName[] = "app";

std::unique_ptr<Log> qmlObject;

} // namespace

void Log::initialize(const QStringList& sources)
{
    const auto defaultSeverity = corvane::applyLogSources(sources.join(';').toStdString());
    const QString folder = FileSystem::location(QStandardPaths::AppLocalDataLocation, true, true);
    corvane::initLogging(folder.toStdString(), logName, defaultSeverity);
    qmlObject.reset(new Log);
    // Comes after `initLogging`, as the warning itself goes through the log.
    if (folder.isEmpty())
        warning("Log", QString("No log file is kept: the data folder %1 cannot be made")
                           .arg(QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation)));
}

void Log::shutdown()
{
    corvane::shutdownLogging();
}

Log* Log::instance()
{
    return qmlObject.get();
}

Log* Log::create(QQmlEngine*, QJSEngine*)
{
    return Base::Qml::programSingleton(instance());
}

QString Log::logFilePath()
{
    return QString::fromStdString(corvane::logFilePath(logName));
}

void Log::write(const QString& message, Level level)
{
    // The cast keeps the number, so `Level` must number its values as `corvane::Severity` does.
    corvane::writeLog(static_cast<corvane::Severity>(level), message.toStdString());
}

void Log::write(const QString& where, const QString& message, Level level)
{
    corvane::writeLog(static_cast<corvane::Severity>(level), where.toStdString(), message.toStdString());
}

} // namespace Base
