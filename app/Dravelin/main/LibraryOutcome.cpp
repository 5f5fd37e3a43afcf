#include <Dravelin/main/LibraryOutcome.h>

#include <Base/text/Transform.h>

#include <QCoreApplication>

#include <algorithm>
#include <array>

namespace Dravelin::ViewModel {
namespace {

using Result = LibraryOutcome::Result;
using enum Main::State;
using enum Main::StateAction;

/// What stands for a "%1", "%2" or "%3" of a message.
enum class Name
{
    None,
    OutputFolder,
    Application,
    LibraryJournal,
    MaxOutputFolderLength,
    OutputFolderCause,
    LibraryJournalCause,
};

/// How a message is shown.
enum class Kind
{
    /// Cannot be closed but by a button, before any other message: the library cannot be used.
    Blocking,
    /// A warning that the user may close: the program goes on.
    Warning,
};

/// One outcome. A result of a load gives the row's state; the first row of a state holds its message.
struct Row
{
    std::optional<Result> result;
    /// Null where the result goes by its number.
    const char* label;
    std::optional<Main::State> state;
    const char* title = nullptr;
    const char* text = nullptr;
    std::array<Name, 3> names = {};
    std::array<std::optional<Main::StateAction>, 4> buttons = {};
    Kind kind = Kind::Blocking;
};

// The messages are in the catalogs' context of the window's messages.
constexpr char context[] = "Messages";

constexpr const char* cannotBeOpened = QT_TRANSLATE_NOOP("Messages", "The library cannot be opened");
/// What keeps the library from loading and is none of its own fault: nothing is moved or reset for it.
constexpr std::array<std::optional<Main::StateAction>, 4> unusable = {RetryAction, ChooseAnotherFolderAction,
                                                                      QuitAction};
constexpr std::array<std::optional<Main::StateAction>, 4> quitOrReset = {QuitAction, BackupAndResetAction};

constexpr Row rows[] = {
    {Result::Success, "succeeded", DoneState},
    {Result::DatabaseAlreadyExists, "failed | database already exists", std::nullopt},
    {Result::DatabaseVersionDowngradingError,
     "failed | database version downgrading error",
     DowngradeRegistered,
     QT_TRANSLATE_NOOP("Messages", "Update to the latest version"),
     QT_TRANSLATE_NOOP("Messages", "The library in %1 was written by a newer version of %2, which this one cannot "
                                   "read. Please update to the latest version, or choose another output folder."),
     {Name::OutputFolder, Name::Application},
     {UpdateAction, ChooseAnotherFolderAction, QuitAction}},
    {Result::DatabaseCreationError,
     "failed | database creation error",
     DatabaseCreatingFailed,
     cannotBeOpened,
     QT_TRANSLATE_NOOP("Messages", "An error occurred while creating a database in %1. You can try again, choose "
                                   "another output folder or quit. If the issue persists, contact support."),
     {Name::OutputFolder},
     unusable},
    {Result::DatabaseLoadingError,
     "failed | database loading error",
     DatabaseLoadingFailed,
     QT_TRANSLATE_NOOP("Messages", "Data loading error"),
     QT_TRANSLATE_NOOP("Messages", "An error occurred while loading data. You can backup the current database and "
                                   "reset the output folder or quit and try again. If the issue persists, contact "
                                   "support."),
     {},
     quitOrReset},
    // The "с" of "oсcurred" in this text and in that of a failed backup is Cyrillic: it is their key in the
    // translation catalogs, which show them in Latin letters, so it stays as it is.
    {Result::CoreInitError,
     "failed | core init error",
     SettingsLoadFailed,
     QT_TRANSLATE_NOOP("Messages", "Settings loading error"),
     QT_TRANSLATE_NOOP("Messages", "An error oсcurred while loading settings. Please check your Internet connection "
                                   "and restart the application. If the issue persists, contact support."),
     {},
     {QuitAction}},
    {Result::SubscriptionReceiversModeratorCreationError, "failed | subscription receivers moderator creation error",
     DatabaseLoadingFailed},
    {Result::SingleMediaReceiverCreationError, nullptr, DatabaseLoadingFailed},
    {Result::WatermarkRemoverCreationError, nullptr, DatabaseLoadingFailed},
    {Result::LibraryInUseError,
     "failed | library in use",
     LibraryInUse,
     cannotBeOpened,
     QT_TRANSLATE_NOOP("Messages", "The library in %1 is in use by another running %2. Close it and try again, or "
                                   "choose another output folder."),
     {Name::OutputFolder, Name::Application},
     unusable},
    {Result::DatabaseInUseError,
     "failed | database in use",
     DatabaseInUse,
     cannotBeOpened,
     QT_TRANSLATE_NOOP("Messages", "The library in %1 is in use by another program. Close that program and try "
                                   "again, or choose another output folder."),
     {Name::OutputFolder},
     unusable},
    {Result::OutputFolderNotWritableError,
     "failed | output folder not writable",
     OutputFolderNotWritable,
     cannotBeOpened,
     QT_TRANSLATE_NOOP("Messages", "%1 cannot write to the output folder %2: %3. Make it writable and try again, "
                                   "or choose another output folder."),
     {Name::Application, Name::OutputFolder, Name::OutputFolderCause},
     unusable},
    {Result::OutputFolderNotAFolderError,
     "failed | output folder not a folder",
     OutputFolderNotAFolder,
     cannotBeOpened,
     QT_TRANSLATE_NOOP("Messages", "The output folder %1 is a file, not a folder. It was left as it is. Choose "
                                   "another output folder."),
     {Name::OutputFolder},
     unusable},
    {Result::DatabaseDamagedError,
     "failed | database damaged",
     DatabaseDamaged,
     QT_TRANSLATE_NOOP("Messages", "The library is damaged"),
     QT_TRANSLATE_NOOP("Messages", "The library in %1 is damaged and cannot be read. You can back it up and reset "
                                   "the output folder: the whole folder is kept under a new name, and an empty "
                                   "library takes its place. Or quit and try again. If the issue persists, contact "
                                   "support."),
     {Name::OutputFolder},
     quitOrReset},
    {Result::NotALibraryError,
     "failed | not a library",
     NotALibrary,
     cannotBeOpened,
     QT_TRANSLATE_NOOP("Messages", "The database in %1 is not a %2 library. It was left as it is. Choose another "
                                   "output folder."),
     {Name::OutputFolder, Name::Application},
     unusable},
    {Result::OutputFolderMissingError,
     "failed | output folder missing",
     OutputFolderMissing,
     QT_TRANSLATE_NOOP("Messages", "The output folder is missing"),
     QT_TRANSLATE_NOOP("Messages", "The output folder %1 is not there. If it is on a drive that is not connected, "
                                   "connect it and try again. You can also choose another output folder, or start an "
                                   "empty library in its place."),
     {Name::OutputFolder},
     {RetryAction, ChooseAnotherFolderAction, StartEmptyLibraryAction, QuitAction}},
    {Result::OutputFolderPathTooLongError,
     "failed | output folder too long",
     OutputFolderTooLong,
     cannotBeOpened,
     QT_TRANSLATE_NOOP("Messages", "The output folder %1 is too long to hold a library: its path may have at most "
                                   "%2 bytes. Choose a shorter output folder."),
     {Name::OutputFolder, Name::MaxOutputFolderLength},
     unusable},
    {Result::OutputFolderLinkLoopError,
     "failed | output folder link loop",
     OutputFolderLinkLoop,
     cannotBeOpened,
     QT_TRANSLATE_NOOP("Messages", "The output folder %1 is a link that leads round to itself, and to no folder. It "
                                   "was left as it is. Mend the link, or choose another output folder."),
     {Name::OutputFolder},
     unusable},
    {Result::LibraryJournalNotAFileError,
     "failed | library journal not a file",
     LibraryJournalNotAFile,
     cannotBeOpened,
     QT_TRANSLATE_NOOP("Messages", "The library's journal %1 is not a file: a folder or something else stands in its "
                                   "place. It was left as it is. Move it away and try again, or choose another output "
                                   "folder."),
     {Name::LibraryJournal},
     unusable},
    {Result::LibraryJournalNotWritableError,
     "failed | library journal not writable",
     LibraryJournalNotWritable,
     cannotBeOpened,
     QT_TRANSLATE_NOOP("Messages", "%1 cannot read and write the library's journal %2: %3. Make it writable and try "
                                   "again, or choose another output folder."),
     {Name::Application, Name::LibraryJournal, Name::LibraryJournalCause},
     unusable},
    {Result::LibraryLinkLeadingOutError,
     "failed | library link leading out",
     LibraryLinkLeadingOut,
     cannotBeOpened,
     QT_TRANSLATE_NOOP("Messages", "The library in %1 is a link that leads out of the output folder. It was left as it "
                                   "is, and nothing was written through it. Put the library itself in its place, or "
                                   "choose another output folder."),
     {Name::OutputFolder},
     unusable},
    {Result::OutputFolderFullError,
     "failed | output folder full",
     OutputFolderFull,
     cannotBeOpened,
     QT_TRANSLATE_NOOP("Messages", "There is no space left on the disk of the output folder %1. Free some space and "
                                   "try again, or choose another output folder."),
     {Name::OutputFolder},
     unusable},
    {Result::OutputFolderLinkBrokenError,
     "failed | output folder link broken",
     OutputFolderLinkBroken,
     cannotBeOpened,
     QT_TRANSLATE_NOOP("Messages", "The output folder %1 is a link to a place that is not there. If that is on a "
                                   "drive that is not connected, connect it and try again. The link was left as it "
                                   "is: mend it, or choose another output folder."),
     {Name::OutputFolder},
     unusable},
    // The states that no load gives.
    {std::nullopt,
     nullptr,
     MigrationFailed,
     QT_TRANSLATE_NOOP("Messages", "Data migration error"),
     QT_TRANSLATE_NOOP("Messages", "Downgrade to an older version of %1 or backup the information and remain on the "
                                   "current version with all data reset. If the issue persists, contact support."),
     {Name::Application},
     quitOrReset},
    {std::nullopt,
     nullptr,
     OutputFolderLost,
     QT_TRANSLATE_NOOP("Messages", "The output folder has gone"),
     QT_TRANSLATE_NOOP("Messages", "The output folder %1 or its library was moved, removed or replaced while in use. "
                                   "Every download has been stopped, and nothing more is saved until the library is "
                                   "back. Put it back and try again, or choose another output folder."),
     {Name::OutputFolder},
     {RetryAction, ChooseAnotherFolderAction, QuitAction}},
    {std::nullopt,
     nullptr,
     DatabaseInternalBackupFailed,
     QT_TRANSLATE_NOOP("Messages", "Database backup error"),
     QT_TRANSLATE_NOOP("Messages", "An error occurred while backing up the database. You can try to restart the "
                                   "application or continue working without the backup. If the issue persists, "
                                   "contact support."),
     {},
     {ContinueAction, QuitAtOnceAction},
     Kind::Warning},
    {std::nullopt,
     nullptr,
     BackupFailed,
     QT_TRANSLATE_NOOP("Messages", "Backup error"),
     QT_TRANSLATE_NOOP("Messages", "An error oсcurred while backing up the data. You can choose another output folder "
                                   "or quit the application and try again. If the issue persists, contact support."),
     {},
     {QuitAction, ChooseNewFolderAction}},
};

/// The text, role and whether the message stays open, of each button.
LibraryMessageButton button(Main::StateAction action)
{
    const auto made = [action](const char* text, const char* role, bool keepOpen = false) {
        return LibraryMessageButton{.action = int(action),
                                    .text = QCoreApplication::translate(context, text),
                                    .role = role,
                                    .keepOpen = keepOpen};
    };
    switch (action) {
    case QuitAction:
        return made(QT_TRANSLATE_NOOP("Messages", "Quit"), "reject");
    case QuitAtOnceAction:
        return made(QT_TRANSLATE_NOOP("Messages", "Quit"), "critical");
    case BackupAndResetAction:
        return made(QT_TRANSLATE_NOOP("Messages", "Backup and Reset"), "critical");
    case RetryAction:
        return made(QT_TRANSLATE_NOOP("Messages", "Retry"), "accept");
    case ChooseAnotherFolderAction:
        return made(QT_TRANSLATE_NOOP("Messages", "Choose Another Folder"), "info");
    case ChooseNewFolderAction:
        return made(QT_TRANSLATE_NOOP("Messages", "Choose New Folder"), "accept");
    case UpdateAction:
        return made(QT_TRANSLATE_NOOP("Messages", "Update"), "accept", /*keepOpen=*/true);
    case StartEmptyLibraryAction:
        return made(QT_TRANSLATE_NOOP("Messages", "Start Empty Library"), "info");
    case ContinueAction:
        return made(QT_TRANSLATE_NOOP("Messages", "Continue"), "accept");
    }
    return {};
}

QString nameOf(Name name, const LibraryOutcome::Names& names)
{
    switch (name) {
    case Name::None:
        return {};
    // A name on the disk may hold what would break the message's line or turn its words around.
    case Name::OutputFolder:
        return Base::Transform::lineText(names.outputFolder);
    case Name::Application:
        return QCoreApplication::applicationName();
    case Name::LibraryJournal:
        return Base::Transform::lineText(names.libraryJournal);
    case Name::MaxOutputFolderLength:
        return QString::number(names.maxOutputFolderLength);
    case Name::OutputFolderCause:
        // Where the folder takes files again by the time that the message is made.
        return names.outputFolderCause.isEmpty()
                   ? QCoreApplication::translate("Messages", "it did not take a file when the library was opened")
                   : names.outputFolderCause;
    case Name::LibraryJournalCause:
        // Where the journal takes reads and writes again by then.
        return names.libraryJournalCause.isEmpty()
                   ? QCoreApplication::translate("Messages",
                                                 "it could not be read and written when the library was opened")
                   : names.libraryJournalCause;
    }
    return {};
}

/// The names take their places at once, so that a "%2" in a folder's name is no place of its own.
QString filled(const Row& row, const LibraryOutcome::Names& names)
{
    const QString text = QCoreApplication::translate(context, row.text);
    if (row.names[2] != Name::None)
        return text.arg(nameOf(row.names[0], names), nameOf(row.names[1], names), nameOf(row.names[2], names));
    if (row.names[1] != Name::None)
        return text.arg(nameOf(row.names[0], names), nameOf(row.names[1], names));
    if (row.names[0] != Name::None)
        return text.arg(nameOf(row.names[0], names));
    return text;
}

} // namespace

QString LibraryOutcome::label(Result result)
{
    const auto row = std::ranges::find(rows, std::optional(result), &Row::result);
    return row != std::end(rows) && row->label ? QString(row->label)
                                               : QString("failed | error %1").arg(static_cast<int>(result));
}

std::optional<Main::State> LibraryOutcome::stateAfter(Result result)
{
    const auto row = std::ranges::find(rows, std::optional(result), &Row::result);
    return row != std::end(rows) ? row->state : std::nullopt;
}

LibraryMessage LibraryOutcome::message(Main::State state, const Names& names)
{
    const auto row =
        std::ranges::find_if(rows, [state](const Row& row) { return row.state == state && row.title != nullptr; });
    if (row == std::end(rows))
        return {};
    LibraryMessage message{.title = QCoreApplication::translate(context, row->title),
                           .text = filled(*row, names),
                           .icon = row->kind == Kind::Blocking ? "error" : "warning",
                           .blocking = row->kind == Kind::Blocking};
    for (const std::optional<Main::StateAction>& action : row->buttons)
        if (action)
            message.buttons.append(button(*action));
    return message;
}

} // namespace Dravelin::ViewModel
