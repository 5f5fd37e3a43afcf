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

/// The longest that the watcher may take for each answer. Qt asks up to four questions in a row as an icon is made.
constexpr std::chrono::milliseconds answerDeadline{200};

} // namespace Platform::TrayWatcher
