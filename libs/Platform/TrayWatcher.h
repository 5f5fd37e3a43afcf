#pragma once

#include <QObject>

#include <chrono>
#include <functional>

namespace Platform::TrayWatcher {

/// Runs `ready` on the main thread, for as long as `context` lives, once Qt may ask the session bus about the desktop's
/// tray without waiting long: Qt's own questions, asked when a tray icon is made, shown or looked for, go to the bus
/// and to the tray's watcher service, and wait for them, several in a row. So the same questions are asked here first,
/// without waiting: `ready` runs at once where there is no session bus, once the bus has answered where no watcher is
/// registered, and only once the watcher has answered each question within `answerDeadline` where one is. A watcher
/// that answers later, or not at all, would hold the window for as long each time Qt asked it: `ready` does not run,
/// the log says so once, and the watcher is asked again only when another takes its name. Main thread only.
void whenAskable(QObject* context, std::function<void()> ready);

/// Qt asks the watcher its own questions again, waiting up to 25 s for each, as an icon is made, shown or hidden: a
/// watcher that answers the questions here and then falls silent would hold the window there. So, last of all,
/// `questions`, which asks what Qt asks in Qt's own way (an icon made and never shown), is run on a thread of its own,
/// and `ready` runs only once it has returned within `qtQuestionsDeadline`; otherwise the log says so once, as for a
/// watcher that answers too late. It narrows what a watcher that falls silent can hold to the moment between these
/// questions and Qt's, which ask the same. Set once, before the first `whenAskable`; main thread only.
void setQtQuestions(std::function<void()> questions);

/// The longest that the watcher may take for each answer. Qt asks up to four questions in a row as an icon is made.
constexpr std::chrono::milliseconds answerDeadline{200};
/// The longest that Qt's own questions may take, the bus's answers among them.
constexpr std::chrono::milliseconds qtQuestionsDeadline{2000};

} // namespace Platform::TrayWatcher
