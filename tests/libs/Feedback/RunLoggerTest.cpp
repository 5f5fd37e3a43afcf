/*
 * Starts the run logger under prepared settings and checks what it reports, stores and opens. The
 * events are taken from a collector, the pages from a recorded browser, and the run count from the
 * settings, which are read only after waitForWrites(). The tests steer the logger by writing or
 * removing its settings keys between runs.
 */
#include <Feedback/analytics/RunLogger.h>

#include <Base/core/SettingsWriter.h>

#include <support/feedback/AnalyticsCollector.h>
#include <support/feedback/Browser.h>
#include <support/feedback/NamedLinks.h>

#include <QWindow>

using Feedback::RunLogger;
using testing::ElementsAre;
using testing::StartsWith;

namespace {

constexpr char runCountKey[] = "Notification/runCount";

// The signal carries no value, so whoever hears it has to ask isAccepted() for the answer.
class Agreement : public QObject
{
    Q_OBJECT

public:
    bool isAccepted() const { return accepted; }
    bool accepted = false;

signals:
    void acceptedChanged();
};

TEST(RunLogger, ReportsTheFirstRunAndThenTheScreenOnce)
{
    support::AnalyticsCollector collector;
    QSettings().setValue("Analytics/affiliateId", "friend");
    // A negative count is taken for no runs at all: this run becomes run 1, not run -2.
    QSettings().setValue(runCountKey, -3);
    RunLogger::logRun(false, true);
    Base::SettingsWriter::waitForWrites();

    EXPECT_EQ(RunLogger::runCount(), 1);
    const QDate start = QSettings().value("Notification/startDayTime").toDateTime().date();
    const QString run = R"(Application/Run/First/0/{"affiliate":"friend","start_day":%1,"start_year":%2})";
    EXPECT_THAT(collector.takeEvents(), ElementsAre(run.arg(start.dayOfYear()).arg(start.year()).toStdString(),
                                                    StartsWith("Application/Platform/linux-64-")));

    // The first window to get the focus brings the screen events. The second adds none, so the
    // list below holds one event of each kind.
    QWindow windows[2];
    for (QWindow& window : windows) {
        window.show();
        window.requestActivate();
        ASSERT_TRUE(support::waitUntil([&] { return QGuiApplication::focusWindow() == &window; }));
    }
    EXPECT_THAT(collector.takeEvents(), ElementsAre(testing::MatchesRegex("Application/Resolution/[0-9]+x[0-9]+"),
                                                    testing::MatchesRegex("Application/LogicalDPI/[0-9]+")));
}

TEST(RunLogger, SortsLaterRunsIntoBuckets)
{
    support::AnalyticsCollector collector;
    // The label shows the count from before the run, so both sides of the limits 10 and 100 are
    // tried: 99 is still "Less than 100", 100 is already "More than 100".
    const std::pair<int, std::string> cases[] = {
        {9, "Less than 10/9"}, {10, "Less than 100/10"}, {99, "Less than 100/99"}, {100, "More than 100/100"}};
    for (const auto& [stored, label] : cases) {
        QSettings().setValue(runCountKey, stored);
        RunLogger::logRun(false, true);
        Base::SettingsWriter::waitForWrites();
        EXPECT_EQ(collector.takeEvents().at(0), "Application/Run/" + label);
        EXPECT_EQ(QSettings().value(runCountKey).toInt(), stored + 1);
    }
}

TEST(RunLogger, OpensTheInstallPageOnlyOnAFirstRunThatWasAgreedTo)
{
    const support::Browser browser;
    Feedback::Links::setInstance(std::make_unique<support::NamedLinks>());
    QCoreApplication::setApplicationVersion("1.0.0.0");
    const auto pagesOpenedSoFar = [&] {
        // Timers fire in the order of their deadlines, so this one comes after any for the page.
        bool passed = false;
        QTimer::singleShot(1200, Qt::PreciseTimer, [&] { passed = true; });
        EXPECT_TRUE(support::waitUntil([&] { return passed; }));
        return browser.opened().size();
    };

    Agreement agreement;
    RunLogger::logRun(false, false); // After an update.
    Base::SettingsWriter::waitForWrites();
    // Without the stored version only the run count can keep the page closed in the next run.
    QSettings().remove("Notification/lastVersion");
    RunLogger::logRun(true, false); // The second run.
    Base::SettingsWriter::waitForWrites();
    // Now the count says first run, and only the version stored by the run before keeps the page
    // closed.
    QSettings().remove(runCountKey);
    RunLogger::logRun(true, false); // The same version as last time.
    Base::SettingsWriter::waitForWrites();
    QSettings().clear();
    RunLogger::logRun(true, false, &agreement);
    Base::SettingsWriter::waitForWrites();
    // The signal alone opens nothing while isAccepted() still returns false.
    emit agreement.acceptedChanged();
    EXPECT_EQ(pagesOpenedSoFar(), 0u);

    agreement.accepted = true;
    emit agreement.acceptedChanged();
    EXPECT_EQ(pagesOpenedSoFar(), 1u);

    // This time the agreement stands before the run, so the page comes without a signal.
    QSettings().clear();
    RunLogger::logRun(true, false, &agreement);
    Base::SettingsWriter::waitForWrites();
    ASSERT_EQ(pagesOpenedSoFar(), 2u);
    EXPECT_EQ(browser.opened()[1], "https://one.test/?link=thanksForInstallingUrl&install=first");
}

} // namespace

#include "RunLoggerTest.moc"
