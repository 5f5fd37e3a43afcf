// Importing a file of 100,000 stacks into an empty library while the window's thread keeps its timers.

#include <Dravelin/main/Main.h>
#include <Dravelin/stacks/MediaStackListViewModel.h>
#include <Dravelin/stacks/StacksImport.h>
#include <Mvvm/Dialog.h>
#include <corvane/http/context/HttpApplicationContext.h>
#include <corvane/http/requests/HttpRequestsPool.h>

#include <measure/Figures.h>
#include <measure/QtApplication.h>
#include <support/Files.h>
#include <support/Wait.h>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QSettings>
#include <QTimer>

#include <boost/asio/thread_pool.hpp>

#include <iostream>

namespace {

constexpr int fullStackCount = 100'000;
constexpr int quickStackCount = 1'000;
/// A timer that fires this often finds the thread busy for as long as it is late.
constexpr int tickMs = 5;
/// What a window that keeps answering may stall for at most.
constexpr double stallGoalMs = 100;

// Builds the JSON by hand, one stack to a line, with names from user0 upwards so that no two are
// alike. The last entry gets no comma, which JSON would not allow.
std::string stacksFile(int stackCount)
{
    std::string text = "{\"subscriptions\": [\n";
    for (int index = 0; index < stackCount; ++index)
        text += R"({"downloadSettings":{"downloadFeed":true},"subscriptionInfo":{"type":1,"name":"user)" +
                std::to_string(index) + "\"}}" + (index + 1 < stackCount ? ",\n" : "\n");
    return text + "]}\n";
}

/// The longest time between two ticks of the thread's timers while it runs, in milliseconds.
class StallClock
{
public:
    StallClock()
    {
        m_tick.setInterval(tickMs);
        // Each tick measures its distance from the one before. Ticks at 5, 10 and 130 ms give gaps
        // of 5, 5 and 120, so the longest is 120. An idle thread thus shows about the interval
        // itself, not zero.
        QObject::connect(&m_tick, &QTimer::timeout, [this] {
            const qint64 now = m_clock.elapsed();
            m_longest = std::max(m_longest, now - m_last);
            m_last = now;
        });
        // The clock starts before the timer, so the first gap counts from zero, the initial
        // `m_last`.
        m_clock.start();
        m_tick.start();
    }

    // Covers the time up to the last tick; a gap still open is not in it.
    qint64 longest() const { return m_longest; }

private:
    QElapsedTimer m_clock;
    QTimer m_tick;
    qint64 m_last = 0;
    qint64 m_longest = 0;
};

} // namespace

int main(int argc, char** argv)
{
    const auto application = measure::makeQtApplication(argc, argv);
    const int stackCount = measure::sized(fullStackCount, quickStackCount);
    // Both names come before the first QSettings, which derives its storage place from them.
    QCoreApplication::setOrganizationName("pelmora");
    QCoreApplication::setApplicationName("Pelmora");
    QSettings().setValue("Settings/ShowOnboardingScreen", false);
    const std::unique_ptr<Mvvm::Qml::Dialog> dialogHost(Mvvm::Qml::Dialog::createInstance());

    boost::asio::thread_pool pool(1);
    corvane::http::HttpApplicationContext http(pool.get_executor());
    const auto requests = corvane::http::HttpRequestsPool::create(http, 20);
    const QString path = QDir::homePath() + "/stacks.dvl";
    // Written before the clocks start, so making the file counts neither as import time nor as a
    // stall.
    support::writeFile(path.toStdString(), stacksFile(stackCount));
    {
        // The inner scope destroys the view model before the requests and the thread pool that it
        // uses are stopped.
        Dravelin::ViewModel::Main main(http.settings(), {.requestsPool = requests}, QString(), QString());
        main.initialize();
        if (!support::waitUntil([&] { return !main.loading(); }))
            throw std::runtime_error("The core does not load");

        // Started only once the core has loaded, so stalls of the start-up are left out.
        const StallClock stalls;
        QElapsedTimer clock;
        clock.start();
        bool ended = false;
        // Connected before the import starts, so that an end signalled during the call itself is
        // not missed.
        QObject::connect(main.stacksImport(), &Dravelin::ViewModel::StacksImport::finished, [&] { ended = true; });
        // The order matters: the wait begins only if the import was accepted, and the stacks are
        // counted only after it has ended.
        if (main.importStacks(path) != Dravelin::ImportExportStacksResultNamespace::Success ||
            !support::waitUntil([&] { return ended; }, std::chrono::minutes(10)) ||
            main.stackListViewModel()->totalStacksCount() != stackCount)
            throw std::runtime_error("The import does not end with every stack listed");
        measure::printAmount("Importing " + measure::counted(stackCount) + " stacks", clock.elapsed() / 1000.0, "s");
        measure::printAmount("The longest stall of the window's thread meanwhile", double(stalls.longest()), "ms",
                             stallGoalMs);
    }
    // The requests stop first, while the pool's thread still runs; then the pool is stopped and
    // joined.
    requests->stop();
    pool.stop();
    pool.join();
}
