/*
 * Turns an error code into a sentence for the user. Each error has a row with a translatable text
 * and the kind of place that the text names; the lookup finds the row, and the place is then
 * filled in from the values the caller supplied. The two error types have tables of their own but
 * share the lookup and the filling. An error without a row gives an empty text, not a failure.
 */
#include "UpdateFailure.h"

#include <QCoreApplication>
#include <QDir>

#include <algorithm>

namespace SoftwareUpdate {

namespace {

// Must equal the context written in the QT_TRANSLATE_NOOP marks below, or the lookup finds no
// translation and the English text is shown.
constexpr char context[] = "SoftwareUpdate";

/// What stands for the "%1" of a failure's text: where it happened.
enum class Place
{
    None,
    /// The address of the list of updates.
    Appcast,
    /// The address of the update's package.
    Package,
    /// The folder that the update is saved and unpacked in.
    WorkFolder,
    /// The folder that the program is installed in.
    ProgramFolder,
};

/// One failure; a cancelled update has no row, as it is told nothing.
template <typename Error>
struct Row
{
    // Also the search key: rowOf compares this member and takes the first match, so an error
    // belongs in one row only.
    Error error;
    // The untranslated source text. It is translated at each call, so it follows the language in
    // use at that moment.
    const char* text;
    // Must agree with the text: a text with "%1" needs a place, and one without keeps None.
    Place place = Place::None;
};

constexpr Row<Manager::Error> managerRows[] = {
    {Manager::AppcastNetworkError,
     QT_TRANSLATE_NOOP("SoftwareUpdate", "The list of updates could not be downloaded from %1."), Place::Appcast},
    {Manager::ParseError, QT_TRANSLATE_NOOP("SoftwareUpdate", "The list of updates from %1 could not be read."),
     Place::Appcast},
    {Manager::AutoUrlError,
     QT_TRANSLATE_NOOP("SoftwareUpdate", "The list of updates from %1 gives no address to download the update."),
     Place::Appcast},
    {Manager::AutoUrlNetworkError, QT_TRANSLATE_NOOP("SoftwareUpdate", "The update could not be downloaded from %1."),
     Place::Package},
    {Manager::FileSystemError,
     QT_TRANSLATE_NOOP("SoftwareUpdate", "The update could not be saved in %1: there may be no room left on its disk, "
                                         "or you may not write there."),
     Place::WorkFolder},
    {Manager::DecompressError,
     QT_TRANSLATE_NOOP("SoftwareUpdate", "The update downloaded from %1 could not be unpacked."), Place::Package},
    {Manager::NoAdminRightsError,
     QT_TRANSLATE_NOOP("SoftwareUpdate",
                       "You may not write to %1, where the program is installed, or to the folder that holds it."),
     Place::ProgramFolder},
    {Manager::ShellError, QT_TRANSLATE_NOOP("SoftwareUpdate", "The installer of the update could not be started.")},
    {Manager::PatchFormatError,
     QT_TRANSLATE_NOOP("SoftwareUpdate", "The installer of the update could not be started.")},
};

// These rows may name no place but the program folder, as that is all that failureText supplies
// for an installer error; any other would put an empty text for "%1".
constexpr Row<Installer::Error> installerRows[] = {
    {Installer::RemoveDirectoryError,
     QT_TRANSLATE_NOOP("SoftwareUpdate", "The old version in %1 could not be removed."), Place::ProgramFolder},
    {Installer::CopyDirectoryError,
     QT_TRANSLATE_NOOP("SoftwareUpdate", "The new version could not be put in the place of %1."), Place::ProgramFolder},
    {Installer::ShellError, QT_TRANSLATE_NOOP("SoftwareUpdate", "The new version in %1 could not be started."),
     Place::ProgramFolder},
};

/// The places that a failure may name.
struct Places
{
    QString appcast;
    QString package;
    QString workFolder;
    QString programFolder;
};

/// A folder as the user reads it.
QString shownFolder(const QString& folder)
{
    // Tidied for reading only, for example "/opt/app//bin/.." becomes "/opt/app".
    return QDir::toNativeSeparators(QDir::cleanPath(folder));
}

QString placeOf(Place place, const Places& places)
{
    // There is no default case, so a compiler can warn when a new Place is not handled. The return
    // after the switch serves values outside the enum.
    switch (place) {
    case Place::None:
        return {};
    case Place::Appcast:
        return places.appcast;
    case Place::Package:
        return places.package;
    case Place::WorkFolder:
        return shownFolder(places.workFolder);
    case Place::ProgramFolder:
        return shownFolder(places.programFolder);
    }
    return {};
}

// The error type is deduced from both arguments, so looking up an installer error in the manager's
// table does not compile. The pointer leads into a static table and stays valid; it is null when
// no row matches.
template <typename Error, std::size_t size>
const Row<Error>* rowOf(const Row<Error> (&rows)[size], Error error)
{
    const auto row = std::ranges::find(rows, error, &Row<Error>::error);
    return row != std::end(rows) ? row : nullptr;
}

template <typename Error>
QString filled(const Row<Error>* row, const Places& places)
{
    if (!row)
        return {};
    const QString text = QCoreApplication::translate(context, row->text);
    // arg() is skipped for a text without "%1", as Qt would warn about the missing marker. The
    // result is plain text, so a caller that puts it into HTML has to escape it.
    return row->place == Place::None ? text : text.arg(placeOf(row->place, places));
}

} // namespace

QString failureText(Manager::Error error, const Manager& manager)
{
    // The places are read from the manager now, not when the error occurred. For
    // AutoUrlNetworkError the row asks for Package, so "%1" becomes the autoUrl of the failed
    // patch.
    return filled(rowOf(managerRows, error), {.appcast = manager.appCast(),
                                              .package = manager.failedPatch().autoUrl(),
                                              .workFolder = Manager::workDirectory(),
                                              .programFolder = manager.programDirectory()});
}

QString failureText(Installer::Error error, const QString& programFolder)
{
    // The places left out are empty strings.
    return filled(rowOf(installerRows, error), {.programFolder = programFolder});
}

bool hasFailureRow(Manager::Error error)
{
    // Tells whether failureText has something to say, without building the text; a new error can
    // be checked against the table this way.
    return rowOf(managerRows, error) != nullptr;
}

bool hasFailureRow(Installer::Error error)
{
    return rowOf(installerRows, error) != nullptr;
}

} // namespace SoftwareUpdate
