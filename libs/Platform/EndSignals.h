#pragma once

#include <QObject>

#include <functional>

class QSocketNotifier;

namespace Platform {

/// Turns the signals by which the desktop asks a program to end (SIGTERM at shutdown, SIGHUP when the session or its
/// terminal goes, SIGINT for Ctrl+C in a terminal) into a call on the main thread, so that the program ends as after
/// its own Quit: work stopped, files and databases closed. Without this they would end it at once, wherever its threads
/// are.
///
/// A signal handler may do next to nothing, so it only writes the signal's number into a pipe, which the main thread
/// watches. One object a process; main thread only.
class EndSignals : public QObject
{
public:
    /// Runs `requested` on the main thread with the number of each such signal that comes while the object lives.
    explicit EndSignals(std::function<void(int signal)> requested);
    ~EndSignals() override;
    EndSignals(const EndSignals&) = delete;
    EndSignals& operator=(const EndSignals&) = delete;

    /// The first such signal that came during the run; 0 if none did. Any thread.
    static int received();

    /// Ends the process by `signal` as its default action would, once the program has ended in order, so that whoever
    /// started it learns why it ended. Returns only where `signal` is 0.
    static void endBy(int signal);

private:
    void readSignals();

    std::function<void(int)> m_requested;
    QSocketNotifier* m_notifier = nullptr;
};

} // namespace Platform
