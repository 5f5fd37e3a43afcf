#pragma once

#include <QObject>

#include <functional>

namespace Platform::TrayWatcher {

/// Runs `ready` on the main thread, for as long as `context` lives, once Qt may ask the session bus about the desktop's
/// tray without waiting: Qt's own question, asked the first time that a tray icon is made or the tray is looked for,
/// goes to the bus and to the tray's watcher service, and waits for them. So both are asked here first, without
/// waiting: `ready` runs at once where there is no session bus, once the bus has answered where no watcher is
/// registered, and only once the watcher has answered where one is. A watcher that does not answer is asked again
/// every few seconds, and whenever another takes its name. Main thread only.
void whenAskable(QObject* context, std::function<void()> ready);

} // namespace Platform::TrayWatcher
