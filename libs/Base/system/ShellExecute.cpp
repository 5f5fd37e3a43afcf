#include <Base/system/ShellExecute.h>

#include <QProcess>

namespace Base {

bool shellExecute(const QString& file, const QStringList& arguments, ShellExecuteMode mode, bool wait)
{
    if (mode == ShellExecuteMode::Elevated)
        return false;
    if (!wait)
        return QProcess::startDetached(file, arguments);

    constexpr int failedToStart = -2;
    return mode != ShellExecuteMode::Unelevated && QProcess::execute(file, arguments) != failedToStart;
}

bool shellExecute(const QString& file, ShellExecuteMode mode, bool wait)
{
    return shellExecute(file, {}, mode, wait);
}

bool shellExecuteCommand(const QString& command, ShellExecuteMode mode, bool wait)
{
    return shellExecute("/bin/sh", {"-c", command}, mode, wait);
}

bool canExecuteElevated()
{
    return false;
}

} // namespace Base
