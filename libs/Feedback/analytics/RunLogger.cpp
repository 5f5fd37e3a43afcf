/*
 * Does the bookkeeping of a program start. `logRun` reads the number of earlier runs, reports the
 * run and the platform, decides about the install page, and only then stores the raised count and
 * the current version. The order matters, because the first-run test and the version comparison
 * need the values that the previous run left. The screen is reported later, when a window has the
 * focus.
 */
#include <Feedback/analytics/RunLogger.h>

#include <Base/core/SettingsWriter.h>
#include <Base/system/Platform.h>
#include <Feedback/analytics/Analytics.h>
#include <Feedback/links/Links.h>
#include <Feedback/links/OpenLink.h>
#include <Gui/system/Screen.h>

#include <QGuiApplication>
#include <QTimer>
#include <QWindow>

namespace Feedback {
namespace {

constexpr char runCountKey[] = "Notification/runCount";
constexpr char startTimeKey[] = "Notification/startDayTime";
constexpr char lastVersionKey[] = "Notification/lastVersion";

constexpr char category[] = "Application";
constexpr std::chrono::seconds installPageDelay{1};

int storedRunCount()
{
    // A missing count reads as 0, and a negative one is raised to 0.
    return std::max(0, Base::SettingsWriter::value(runCountKey).toInt());
}

// 9 earlier runs give "Less than 10", 10 give "Less than 100", and 100 already give "More than
// 100".
QString bucketOf(int earlierRuns)
{
    if (earlierRuns == 0)
        return "First";
    if (earlierRuns < 10)
        return "Less than 10";
    return earlierRuns < 100 ? "Less than 100" : "More than 100";
}

void reportRun(int earlierRuns)
{
    // Scheduled before the "Run" event below, so that the affiliate travels with it.
    if (const QString affiliate = Analytics::affiliateId(); !affiliate.isEmpty())
        Analytics::scheduleUserProperties({{"affiliate", affiliate}});

    // Written before it is read back below, so that even the first run reports its start day.
    // Later runs leave it alone.
    if (earlierRuns == 0)
        Base::SettingsWriter::setValue(startTimeKey, QDateTime::currentDateTimeUtc());

    QVariantMap properties;
    // Without a valid stored date the event goes out with no start properties. The day counts
    // within the year: 1 February is 32.
    if (const QDate start = Base::SettingsWriter::value(startTimeKey).toDateTime().toUTC().date(); start.isValid())
        properties = {{"start_day", start.dayOfYear()}, {"start_year", start.year()}};
    Analytics::addEvent(category, "Run", bucketOf(earlierRuns), earlierRuns, properties);
}

void reportPlatform()
{
    using Base::Platform;
    Analytics::addEvent(category, "Platform", Platform::buildPlatform() + "-" + Platform::version(), std::nullopt,
                        {{"platform_version", Platform::version()},
                         {"platform", Platform::buildPlatform()},
                         {"run_platform", Platform::runPlatform()}});
}

} // namespace

void RunLogger::logRun(bool openInstallPage, bool sendStatistics)
{
    const int earlierRuns = storedRunCount();
    if (sendStatistics && Analytics::isCreated()) {
        reportRun(earlierRuns);
        reportPlatform();
        connect(qGuiApp, &QGuiApplication::focusWindowChanged, instance(), &RunLogger::onFocusWindowChanged);
    }

    const QString version = QCoreApplication::applicationVersion();
    if (openInstallPage && isFirstRun() && version > Base::SettingsWriter::value(lastVersionKey, "0.0.0.0").toString())
        scheduleInstallPage();

    Base::SettingsWriter::setValue(runCountKey, earlierRuns + 1);
    Base::SettingsWriter::setValue(lastVersionKey, version);
}

// The static freezes the first answer. With 4 runs stored, a call after `logRun` gives 5, while
// one before it would hold 4 until the program ends.
int RunLogger::runCount()
{
    static const int count = storedRunCount();
    return count;
}

void RunLogger::onFocusWindowChanged()
{
    // The signal also comes when the focus is lost. The connection then stays, to wait for the
    // next window.
    if (!QGuiApplication::focusWindow())
        return;

    const Gui::Screen screen;
    const QSize size = screen.geometry().size();
    Analytics::addEvent(category, "Resolution", QString("%1x%2").arg(size.width()).arg(size.height()));
    Analytics::addEvent(category, "LogicalDPI", QString::number(screen.logicalDpi()));
    disconnect(qGuiApp, &QGuiApplication::focusWindowChanged, this, &RunLogger::onFocusWindowChanged);
}

bool RunLogger::isFirstRun()
{
    return storedRunCount() == 0;
}

void RunLogger::scheduleInstallPage()
{
    QTimer::singleShot(installPageDelay, qApp,
                       [] { openLink(Links::instance()->thanksForInstallingUrl() + "&install=first"); });
}

} // namespace Feedback
