#pragma once

#include <SoftwareUpdate/install/Installer.h>
#include <SoftwareUpdate/manager/Manager.h>

#include <QString>

namespace SoftwareUpdate {

/// What the window says of an update that failed: what happened and where, in the user's language, one row of a table
/// for each error. The log keeps the manager's and the installer's own names of the error (`errorDescription`) and
/// their details.

/// For a check, a download or an unpacking that `manager` ran; empty for `Manager::CancelError`.
QString failureText(Manager::Error error, const Manager& manager);
/// For an install into the program folder `programFolder`; empty for `Installer::CancelError`.
QString failureText(Installer::Error error, const QString& programFolder);
/// Whether a row of the table tells `error`; every error but a cancel has one.
bool hasFailureRow(Manager::Error error);
bool hasFailureRow(Installer::Error error);

} // namespace SoftwareUpdate
