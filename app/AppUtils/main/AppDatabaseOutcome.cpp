#include <AppUtils/main/AppDatabaseOutcome.h>

#include <QCoreApplication>

#include <algorithm>
#include <array>
#include <optional>

namespace AppUtils::Qml {
namespace {

using Failure = AppDatabaseOutcome::Failure;
using Action = AppDatabaseOutcome::Action;

// The messages are in the catalogs' context of the window's messages.
constexpr char context[] = "Messages";

/// What stands for the "%1" and "%2" of a text.
enum class Name
{
    None,
    File,
    Application,
};

struct Row
{
    Failure failure;
    const char* text;
    std::array<Name, 2> names = {};
    std::array<std::optional<Action>, 3> buttons = {};
};

constexpr const char* title = QT_TRANSLATE_NOOP("Messages", "Database creation error");

/// What keeps the database shut and is no fault of its content: the user may go on without it, or choose another
/// folder for it.
constexpr std::array<std::optional<Action>, 3> goOnOrMove = {Action::AppDatabaseContinueAction,
                                                             Action::AppDatabaseChooseFolderAction};

constexpr Row rows[] = {
    {Failure::OtherFailure,
     QT_TRANSLATE_NOOP("Messages", "An error occurred while creating a database. Notifications and news will not be "
                                   "kept until %1 can write to its output folder. You can choose another output "
                                   "folder or continue without them. If the issue persists, contact support."),
     {Name::Application},
     goOnOrMove},
    {Failure::ForeignFile,
     QT_TRANSLATE_NOOP("Messages", "%1 is not a database of %2, and is left as it is. Notifications and news will not "
                                   "be kept until it is moved away. You can choose another output folder or continue "
                                   "without them."),
     {Name::File, Name::Application},
     goOnOrMove},
    {Failure::FileInUse,
     QT_TRANSLATE_NOOP("Messages", "%1 is in use by another program. Notifications and news will not be kept until it "
                                   "is free. You can choose another output folder or continue without them."),
     {Name::File},
     goOnOrMove},
    {Failure::NotWritable,
     QT_TRANSLATE_NOOP("Messages", "%2 cannot write %1. Notifications and news will not be kept until it can. You can "
                                   "choose another output folder or continue without them."),
     {Name::File, Name::Application},
     goOnOrMove},
    // Moved aside only when the user asks: a new database, which may fail too, takes its place then.
    {Failure::Damaged,
     QT_TRANSLATE_NOOP("Messages", "%1 is damaged. Notifications and news will not be kept until it is moved aside "
                                   "and a new one takes its place. Nothing is moved unless you choose Move Aside."),
     {Name::File},
     {Action::AppDatabaseContinueAction, Action::AppDatabaseMoveAsideAction, Action::AppDatabaseChooseFolderAction}},
};

const Row& rowOf(Failure failure)
{
    const auto row = std::ranges::find(rows, failure, &Row::failure);
    return row != std::end(rows) ? *row : *std::ranges::find(rows, Failure::OtherFailure, &Row::failure);
}

QString nameOf(Name name, const QString& file)
{
    switch (name) {
    case Name::None:
        return {};
    // Between the marks that isolate its direction: a turn of the reading order in a name cannot turn the words.
    case Name::File:
        return QString(u'\u2068') + file + u'\u2069';
    case Name::Application:
        return QCoreApplication::applicationName();
    }
    return {};
}

/// The names take their places at once, so that a "%2" in a folder's name is no place of its own.
QString filled(const Row& row, const QString& file)
{
    const QString text = QCoreApplication::translate(context, row.text);
    if (row.names[1] != Name::None)
        return text.arg(nameOf(row.names[0], file), nameOf(row.names[1], file));
    return text.arg(nameOf(row.names[0], file));
}

QVariantMap button(Action action)
{
    const auto made = [action](const char* text, const char* role) {
        return QVariantMap{
            {"action", int(action)}, {"text", QCoreApplication::translate(context, text)}, {"role", role}};
    };
    switch (action) {
    case Action::AppDatabaseContinueAction:
        return made(QT_TRANSLATE_NOOP("Messages", "Continue"), "accept");
    case Action::AppDatabaseMoveAsideAction:
        return made(QT_TRANSLATE_NOOP("Messages", "Move Aside"), "reject");
    case Action::AppDatabaseChooseFolderAction:
        return made(QT_TRANSLATE_NOOP("Messages", "Choose New Folder"), "reject");
    }
    return {};
}

} // namespace

QVariantMap AppDatabaseOutcome::message(Failure failure, const QString& file)
{
    const Row& row = rowOf(failure);
    QVariantList buttons;
    for (const std::optional<Action>& action : row.buttons)
        if (action)
            buttons.append(button(*action));
    return {{"title", QCoreApplication::translate(context, title)},
            {"text", filled(row, file)},
            {"icon", "warning"},
            {"buttons", buttons}};
}

bool AppDatabaseOutcome::hasRow(Failure failure)
{
    return std::ranges::find(rows, failure, &Row::failure) != std::end(rows);
}

} // namespace AppUtils::Qml
