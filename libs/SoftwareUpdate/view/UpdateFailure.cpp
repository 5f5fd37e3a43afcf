#include "UpdateFailure.h"

#include <QCoreApplication>
#include <QDir>

namespace SoftwareUpdate {

namespace {

constexpr char context[] = "SoftwareUpdate";

QString translated(const char* text)
{
    return QCoreApplication::translate(context, text);
}

/// A folder as the user reads it.
QString shownFolder(const QString& folder)
{
    return QDir::toNativeSeparators(QDir::cleanPath(folder));
}

} // namespace

QString failureText(Manager::Error error, const Manager& manager)
{
    switch (error) {
    case Manager::CancelError:
        return {};
    case Manager::AppcastNetworkError:
        return translated(QT_TRANSLATE_NOOP("SoftwareUpdate", "The list of updates could not be downloaded from %1."))
            .arg(manager.appCast());
    case Manager::ParseError:
        return translated(QT_TRANSLATE_NOOP("SoftwareUpdate", "The list of updates from %1 could not be read."))
            .arg(manager.appCast());
    case Manager::AutoUrlError:
        return translated(QT_TRANSLATE_NOOP("SoftwareUpdate",
                                            "The list of updates from %1 gives no address to download the update."))
            .arg(manager.appCast());
    case Manager::AutoUrlNetworkError:
        return translated(QT_TRANSLATE_NOOP("SoftwareUpdate", "The update could not be downloaded from %1."))
            .arg(manager.failedPatch().autoUrl());
    case Manager::FileSystemError:
        return translated(QT_TRANSLATE_NOOP("SoftwareUpdate",
                                            "The update could not be saved in %1: there may be no room "
                                            "left on its disk, or you may not write there."))
            .arg(shownFolder(Manager::workDirectory()));
    case Manager::DecompressError:
        return translated(QT_TRANSLATE_NOOP("SoftwareUpdate", "The update downloaded from %1 could not be unpacked."))
            .arg(manager.failedPatch().autoUrl());
    case Manager::NoAdminRightsError:
        return translated(QT_TRANSLATE_NOOP("SoftwareUpdate",
                                            "You may not write to %1, where the program is installed, or to the "
                                            "folder that holds it."))
            .arg(shownFolder(manager.programDirectory()));
    case Manager::ShellError:
    case Manager::PatchFormatError:
        return translated(QT_TRANSLATE_NOOP("SoftwareUpdate", "The installer of the update could not be started."));
    }
    return {};
}

QString failureText(Installer::Error error, const QString& programFolder)
{
    const QString folder = shownFolder(programFolder);
    switch (error) {
    case Installer::CancelError:
        return {};
    case Installer::RemoveDirectoryError:
        return translated(QT_TRANSLATE_NOOP("SoftwareUpdate", "The old version in %1 could not be removed."))
            .arg(folder);
    case Installer::CopyDirectoryError:
        return translated(QT_TRANSLATE_NOOP("SoftwareUpdate", "The new version could not be put in the place of %1."))
            .arg(folder);
    case Installer::ShellError:
        return translated(QT_TRANSLATE_NOOP("SoftwareUpdate", "The new version in %1 could not be started."))
            .arg(folder);
    }
    return {};
}

} // namespace SoftwareUpdate
