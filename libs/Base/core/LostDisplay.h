#pragma once

#include <QObject>

#include <functional>

/// The end of the program when its display goes away, as at log-out.
///
/// Qt's window system then ends the process itself, from inside the event loop and with none of the program's own
/// end: downloads go on on other threads while the process tears down the TLS library under them, which crashed it,
/// and the library's journal is left for the next start. With OpenGL, the X library does the same on the render
/// thread, which often meets the broken connection first. Qt warns of it just before, on the thread that met it: there
/// the program does the part of its end that keeps the user's data, within the end's deadline, and leaves at once
/// with code 1, with no teardown for a running thread to trip over. That part runs on the main thread; the thread that
/// met the broken connection, if another, stops where it is, and does it in the main thread's place only if the main
/// thread waits for it.
namespace Base::LostDisplay {

/// Runs `work` at such an end, while `owner` lives; the works run newest first, as destructors do. They run on the main
/// thread, or while it waits, as above. Main thread only.
void onEnd(QObject* owner, std::function<void()> work);

/// Ends the process as above if the connection to the display has broken; on a thread other than the main one, it
/// never returns then. Called by the program's message handler with each of Qt's warnings, on the thread that gave
/// it.
void endIfLost();

} // namespace Base::LostDisplay
