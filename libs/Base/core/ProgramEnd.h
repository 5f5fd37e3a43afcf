#pragma once

namespace Base {

/// Where the program's end is asked for. The end has one bound, `EndDeadline::bound`, and it runs from the moment the
/// end is asked: Quit from the window's menu or its shortcut, the tray's Quit, the main window closed, the quit
/// question accepted, the agreement declined, an update that needs the program gone, an end signal of the desktop,
/// the display lost. Whatever the window's thread still does on its way out of the event loop, such as the work
/// connected to `QCoreApplication::aboutToQuit` or a thread that a busy machine gives little time, is inside that
/// bound, and so is everything after it. Nothing of the program quits through Qt's own quit, which asks every window
/// first, any of which may refuse, and begins the end only as the event loop returns.
class ProgramEnd
{
public:
    /// Starts the end's guard: once, early in `main`, before the end can begin. A process that never calls it ends as
    /// its own code leads it to, however late.
    static void arm();

    /// The end begins now: the end's waits share `EndDeadline` from now on, and the guard ends the process with
    /// `exitCode` at the bound, unless it has ended by then. Later calls change neither. Any thread.
    static void begin(int exitCode);

    /// Begins the end as `begin` does and asks the main event loop to return `exitCode`. Every way of quitting calls
    /// it, once the quit is decided. Main thread.
    static void ask(int exitCode = 0);
};

} // namespace Base
