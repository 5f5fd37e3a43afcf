#pragma once

#include <QString>
#include <QStringList>

namespace Base {

enum class ShellExecuteMode
{
    Normal,
    Elevated,  ///< Always fails: see `canExecuteElevated`.
    Unelevated ///< With the user's own rights, the only ones that the program has. Cannot be waited for.
};

/// Starts the program `file`, which outlives this process unless `wait` blocks until it has ended. The
/// arguments reach it as they are, through no shell. True if it started.
bool shellExecute(const QString& file, const QStringList& arguments, ShellExecuteMode mode, bool wait);
bool shellExecute(const QString& file, ShellExecuteMode mode, bool wait);

/// The same for a command line, which /bin/sh interprets: never build one from outside input.
bool shellExecuteCommand(const QString& command, ShellExecuteMode mode, bool wait);

/// False: the program never asks for the administrator's rights.
bool canExecuteElevated();

} // namespace Base
