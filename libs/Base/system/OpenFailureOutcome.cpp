#include <Base/system/OpenFailureOutcome.h>

#include <QCoreApplication>

#include <algorithm>
#include <array>
#include <optional>

namespace Base {
namespace {

using Failure = OpenFailureOutcome::Failure;
using Action = OpenFailureOutcome::Action;

// The catalogs hold the texts in the context of the view that shows them.
constexpr char context[] = "OpenFailureMessage";

struct Row
{
    Failure failure;
    const char* title;
    /// "%1" stands for the file, where it is named.
    const char* text;
    const char* icon;
    std::array<std::optional<Action>, 2> buttons;
    /// Followed by the advice on how the file is had again.
    bool advised = false;
};

/// The path can be copied where the desktop does not show it: the user can then open it by hand.
constexpr std::array<std::optional<Action>, 2> copyOrClose = {Action::CopyPathAction, Action::CloseAction};

constexpr Row rows[] = {
    {Failure::OpenFailed,
     QT_TRANSLATE_NOOP("OpenFailureMessage", "Can't open file"),
     QT_TRANSLATE_NOOP("OpenFailureMessage", "The file could not be opened: there is no program on this computer that "
                                             "opens it, or the file was moved or deleted."),
     "warning",
     {Action::ShowInFolderAction, Action::CloseAction}},
    {Failure::ShowFailed, QT_TRANSLATE_NOOP("OpenFailureMessage", "Can't show the folder"),
     QT_TRANSLATE_NOOP("OpenFailureMessage", "No file manager on this computer could show %1."), "warning",
     copyOrClose},
    {Failure::OpenLate, QT_TRANSLATE_NOOP("OpenFailureMessage", "The file has not opened yet"),
     QT_TRANSLATE_NOOP("OpenFailureMessage", "The desktop has not answered yet whether a program opens %1. If none "
                                             "shows it, the desktop's opener may be stuck: open the file from its "
                                             "folder instead."),
     "information", copyOrClose},
    {Failure::ShowLate, QT_TRANSLATE_NOOP("OpenFailureMessage", "The folder has not opened yet"),
     QT_TRANSLATE_NOOP("OpenFailureMessage", "The desktop has not answered yet whether it shows %1 in its folder. If "
                                             "no folder opens, the desktop's opener may be stuck: the path can be "
                                             "copied instead."),
     "information", copyOrClose},
    {Failure::GoneFetchingAgain,
     QT_TRANSLATE_NOOP("OpenFailureMessage", "File not found"),
     QT_TRANSLATE_NOOP("OpenFailureMessage", "%1 is no longer there as it was saved: it was moved, deleted or changed. "
                                             "It is being downloaded again."),
     "warning",
     {Action::CloseAction}},
    {Failure::Gone,
     QT_TRANSLATE_NOOP("OpenFailureMessage", "File not found"),
     QT_TRANSLATE_NOOP("OpenFailureMessage", "%1 is no longer there: it was moved or deleted."),
     "warning",
     {Action::CloseAction},
     /*advised=*/true},
};

QString translated(const char* text)
{
    return QCoreApplication::translate(context, text);
}

QVariantMap button(Action action)
{
    const auto made = [action](const char* text, const char* role) {
        return QVariantMap{{"action", int(action)}, {"text", translated(text)}, {"role", role}};
    };
    switch (action) {
    case Action::CopyPathAction:
        return made(QT_TRANSLATE_NOOP("OpenFailureMessage", "Copy Path"), "accept");
    case Action::ShowInFolderAction:
        return made(QT_TRANSLATE_NOOP("OpenFailureMessage", "Show in Folder"), "accept");
    case Action::CloseAction:
        return made(QT_TRANSLATE_NOOP("OpenFailureMessage", "Close"), "reject");
    }
    return {};
}

/// The text of the row, with the file between the marks that isolate its direction, so that a turn of the reading
/// order in its name cannot turn the words around it.
QString filled(const Row& row, const QString& path, const QString& advice)
{
    QString text = translated(row.text);
    if (text.contains("%1"))
        text = text.arg(QString(u'\u2068') + path + u'\u2069');
    return row.advised && !advice.isEmpty() ? text + ' ' + advice : text;
}

} // namespace

QVariantMap OpenFailureOutcome::message(Failure failure, const QString& path, const QString& advice)
{
    const auto row = std::ranges::find(rows, failure, &Row::failure);
    if (row == std::end(rows))
        return {};
    QVariantList buttons;
    for (const std::optional<Action>& action : row->buttons)
        if (action)
            buttons.append(button(*action));
    return {{"title", translated(row->title)},
            {"text", filled(*row, path, advice)},
            {"icon", row->icon},
            {"buttons", buttons}};
}

bool OpenFailureOutcome::hasRow(Failure failure)
{
    return std::ranges::find(rows, failure, &Row::failure) != std::end(rows);
}

} // namespace Base
