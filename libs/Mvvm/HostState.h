#pragma once

#include <QMap>
#include <QRect>
#include <QStringList>
#include <QVariant>

namespace Mvvm::Qml {

/// What the dialog host shares with its windows. It exists before the host is made and after it is gone.
struct HostState
{
    QStringList importPaths;
    QStringList pluginPaths;

    bool quitOnMainWindowClose = true;
    /// False for good once the desktop has asked to end the session.
    bool closeVetoAllowed = true;

    bool mainWindowWasShown = false;
    /// Null if the main window cannot be resized.
    QRect lastMainWindowRect;
    bool lastMainWindowMaximized = false;
    bool lastMainWindowFullScreen = false;
};

inline HostState& hostState()
{
    static HostState state;
    return state;
}

} // namespace Mvvm::Qml
