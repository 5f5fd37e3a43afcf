#pragma once

#include <Base/core/SafeSingleton.h>

namespace Feedback {

/// Counts the application's runs, reports each to `Analytics`, and opens the thanks-for-installing page on the very
/// first. GUI thread only.
class RunLogger : public Base::SafeSingleton<RunLogger>
{
    Q_OBJECT

public:
    /// To be called once, at start-up, before anything asks for `runCount`.
    static void logRun(bool openInstallPage, bool sendStatistics);

    /// The same in an application with a user agreement: the page waits until that has been accepted.
    /// `agreement` may be null; it is a QObject with `isAccepted()` and the signal `acceptedChanged`.
    template <typename Agreement>
    static void logRun(bool openInstallPage, bool sendStatistics, Agreement* agreement)
    {
        const bool mustWait = agreement && !agreement->isAccepted();
        if (openInstallPage && mustWait && isFirstRun()) {
            connect(agreement, &Agreement::acceptedChanged, agreement, [agreement] {
                if (agreement->isAccepted())
                    scheduleInstallPage();
            });
        }
        logRun(openInstallPage && !mustWait, sendStatistics);
    }

    /// The number of runs, this one included. Read from the settings once.
    Q_INVOKABLE static int runCount();

protected:
    RunLogger() = default;

private slots:
    /// Reports the screen when a window has the focus for the first time.
    void onFocusWindowChanged();

private:
    static bool isFirstRun();
    static void scheduleInstallPage();
};

} // namespace Feedback
