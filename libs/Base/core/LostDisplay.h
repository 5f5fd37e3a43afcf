#pragma once

#include <QObject>

#include <functional>

/// The end of the program when its display goes away, as at log-out.
///
/// Qt's window system then ends the process itself, from inside the event loop and with none of the program's own
/// end: downloads go on on other threads while the process tears down the TLS library under them, which crashed it,
/// and the library's journal is left for the next start. Qt warns of the broken connection just before, on the main
/// thread: there the program does the part of its end that keeps the user's data, within the end's deadline, and
/// leaves at once with code 1, with no teardown for a running thread to trip over.
namespace Base::LostDisplay {

/// Runs `work` on the main thread at such an end, while `owner` lives; the works run newest first, as destructors do.
/// Main thread only.
void onEnd(QObject* owner, std::function<void()> work);

/// Ends the process as above if the caller is the main thread and the connection to the display has broken. Called by
/// the program's message handler with each of Qt's messages.
void endIfLost();

} // namespace Base::LostDisplay
