// How long the window's thread is held up by a large list of stacks, with 1,000, 10,000 and 100,000 of them: at
// start, by Update All, by Pause All and Remove All while it runs, by Remove All at rest, by a pin, a change of sort or
// filter, Export, Import and the removal of one stack; and the start with many items in a few stacks. The stall is
// the longest time in which a timer of that thread could not fire. And a drag of the list's scroll bar through all
// the stacks, with their covers on disk, beside the same with a tenth of them.
//
// The environment variable STACKS, such as "1000,10000", chooses other counts of stacks for the actions, and leaves
// out the rest: the largest library takes a few minutes to measure.

#include "ScrollDrag.h"

#include <Base/core/EndDeadline.h>
#include <Dravelin/main/Main.h>
#include <Dravelin/stacks/MediaStackListViewModel.h>
#include <Dravelin/stacks/StacksExport.h>
#include <Dravelin/stacks/StacksImport.h>
#include <Mvvm/Dialog.h>
#include <corvane/http/context/HttpApplicationContext.h>
#include <corvane/http/requests/HttpRequestsPool.h>

#include <measure/Figures.h>
#include <measure/Library.h>
#include <measure/Processes.h>
#include <measure/QtApplication.h>
#include <support/Files.h>
#include <support/Process.h>
#include <support/Wait.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QSettings>
#include <QTimer>

#include <boost/asio/thread_pool.hpp>

#include <cstdio>
#include <cstdlib>

#include <sstream>
#include <unistd.h>
#include <utility>
#include <vector>

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using Dravelin::ViewModel::Main;
using Dravelin::ViewModel::MediaStackListViewModel;
using SortMode = SubscriptionDownloader::StackSortModeNamespace::StackSortMode;

/// The size of a post's cover as the service gives it.
constexpr QSize coverSize(720, 1280);
/// A drag of the scroll bar from the top to the bottom, by a hand that moves the mouse 60 times a second.
constexpr int dragMoves = 200;
constexpr auto dragMoveInterval = 16ms;

/// After the action, the events that it has queued are handled within this.
constexpr auto settling = 300ms;

/// The longest time, in milliseconds, in which a timer of this thread that fires every millisecond could not,
/// during `work` and `settling` after it.
double longestStallMs(const std::function<void()>& work)
{
    QElapsedTimer clock;
    qint64 last = 0;
    qint64 longest = 0;
    QTimer beat;
    beat.setInterval(1);
    QObject::connect(&beat, &QTimer::timeout, [&] {
        const qint64 now = clock.nsecsElapsed();
        longest = std::max(longest, now - last);
        last = now;
    });
    clock.start();
    beat.start();
    bool done = false;
    QTimer::singleShot(0, [&] {
        work();
        done = true;
    });
    if (!support::waitUntil([&] { return done; }))
        throw std::runtime_error("The work never ran");
    QElapsedTimer tail;
    tail.start();
    while (tail.elapsed() < std::chrono::milliseconds(settling).count())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    return static_cast<double>(longest) / 1e6;
}

/// The download window's view models over a library of its own, as the program builds them.
class Window
{
public:
    /// A library of `stacks` accounts, that share `items` posts out equally.
    Window(int stacks, int items) : m_folder(support::makeTemporaryFolder() / "Library")
    {
        // The program makes the library, so that it has the schema of this version.
        fs::create_directories(m_folder);
        start();
        stop();
        if (stacks > 0)
            support::run(
                {"sqlite3", (m_folder / "data.sqlite").string(), measure::libraryFillingScript(items, stacks)});
    }

    ~Window()
    {
        stop();
        m_requests->stop();
        m_pool.stop();
        m_pool.join();
    }

    void start()
    {
        QSettings().setValue("Settings/outputFolder", QString::fromStdString(m_folder.string()));
        m_main = std::make_unique<Main>(m_http.settings(), AppUtils::MainServices{.requestsPool = m_requests},
                                        QString(), QString());
        m_main->initialize();
        if (!support::waitUntil([&] { return !m_main->loading(); }) || m_main->state() != Main::DoneState)
            throw std::runtime_error("The library does not load; the window's state is " +
                                     std::to_string(int(m_main->state())));
    }

    /// Also what the window has left to be deleted later, so that it weighs on no later figure.
    void stop()
    {
        m_main.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    Main& main() { return *m_main; }
    MediaStackListViewModel& list() { return *m_main->stackListViewModel(); }

    /// Puts a cover on disk for every item, as a saved post has. The covers are one picture under all their names.
    void saveCovers()
    {
        QImage picture(coverSize, QImage::Format_RGB32);
        picture.fill(Qt::darkCyan);
        const fs::path first = m_folder / "cover.jpeg";
        if (!picture.save(QString::fromStdString(first.string()), "JPEG"))
            throw std::runtime_error("A cover cannot be written");
        std::istringstream paths(
            support::run({"sqlite3", (m_folder / "data.sqlite").string(), "SELECT coverRelativePath FROM MediaItems"}));
        for (std::string path; std::getline(paths, path);) {
            const fs::path cover = m_folder / fs::path(path).relative_path();
            fs::create_directories(cover.parent_path());
            fs::create_hard_link(first, cover);
        }
    }

private:
    const fs::path m_folder;
    boost::asio::thread_pool m_pool{1};
    corvane::http::HttpApplicationContext m_http{m_pool.get_executor()};
    std::shared_ptr<corvane::http::HttpRequestsPool> m_requests = corvane::http::HttpRequestsPool::create(m_http, 20);
    std::unique_ptr<Main> m_main;
};

/// What the list's view reads after a change: the rows of its first screen. The filter sorts when first read.
void readFirstScreen(MediaStackListViewModel& list)
{
    constexpr int screenRows = 40;
    const QAbstractItemModel* shown = list.listFilter();
    for (int row = 0; row < std::min(screenRows, shown->rowCount()); ++row)
        if (const auto* stack = MediaStackListViewModel::stackAt(shown, row); !stack || stack->title().isEmpty())
            throw std::runtime_error("A row without its stack");
}

/// Ctrl+P: every stack shown stops, and the stall lasts until the last has told its end.
void stopAll(MediaStackListViewModel& list)
{
    list.stopStacks();
    if (!support::waitUntil([&] { return list.updatingStacksCount() == 0; }))
        throw std::runtime_error("The stacks do not stop");
}

/// Update All, until every stack has handed its update to the core.
void updateAll(MediaStackListViewModel& list)
{
    int triggered = 0;
    const QMetaObject::Connection counting =
        QObject::connect(&list, &MediaStackListViewModel::stackUpdateTriggered, &list, [&triggered] { ++triggered; });
    list.updateStacks();
    readFirstScreen(list);
    const bool started = support::waitUntil([&] { return triggered >= list.totalStacksCount(); });
    QObject::disconnect(counting);
    if (!started)
        throw std::runtime_error("Update All does not start every stack");
}

/// The longest stall of each action, the best of its rounds.
struct Stalls
{
    double start = 1e9;
    double updateAll = 1e9;
    double pauseAll = 1e9;
    double removeAll = 1e9;
    double removeAllUpdating = 1e9;
    double pin = 1e9;
    double sort = 1e9;
    double filter = 1e9;
    double exportAll = 1e9;
    double importAll = 1e9;
    double removal = 1e9;
    /// The resident memory of the process once Remove All has let go of every stack, in megabytes.
    double residentAfterRemoveAll = 0;
};

double residentMegabytes()
{
    return measure::processFigures(getpid()).value_or(measure::ProcessFigures{}).residentMegabytes;
}

void keepBest(double& best, double stall)
{
    best = std::min(best, stall);
}

/// Exports the stacks as the window does, to its end.
void exportAll(Main& main, const fs::path& exported)
{
    using namespace Dravelin::ImportExportStacksResultNamespace;
    int result = UnexpectedError;
    Dravelin::ViewModel::StacksExport& exporting = *main.stacksExport();
    const QMetaObject::Connection ended = QObject::connect(&exporting, &Dravelin::ViewModel::StacksExport::finished,
                                                           [&](int outcome) { result = outcome; });
    const bool begun = main.exportStacks(QString::fromStdString(exported.string())) == Success;
    const bool done = begun && support::waitUntil([&] { return !exporting.running(); }, 10min);
    QObject::disconnect(ended);
    if (!done || result != Success)
        throw std::runtime_error("The stacks are not exported");
}

/// The actions that leave the library as it was, `rounds` times.
void measureRounds(Window& window, int rounds, const fs::path& exported, Stalls& best)
{
    for (int round = 0; round < rounds; ++round) {
        window.stop();
        keepBest(best.start, longestStallMs([&] {
                     window.start();
                     readFirstScreen(window.list());
                 }));
        MediaStackListViewModel& list = window.list();
        // Update All starts only the stacks at rest.
        stopAll(list);
        keepBest(best.updateAll, longestStallMs([&] { updateAll(list); }));
        keepBest(best.pauseAll, longestStallMs([&] { stopAll(list); }));

        double sort = 0;
        for (const SortMode mode : {SortMode::ByName, SortMode::ByLastUpdate, SortMode::ByDateAdded})
            sort = std::max(sort, longestStallMs([&] {
                                list.listFilter()->setSortMode(mode);
                                readFirstScreen(list);
                            }));
        keepBest(best.sort, sort);

        double filter = 0;
        using Filter = Dravelin::ViewModel::StackListFilter;
        for (const Filter::FilterMode mode : {Filter::Users, Filter::All})
            filter = std::max(filter, longestStallMs([&] {
                                  list.listFilter()->setFilterMode(mode);
                                  readFirstScreen(list);
                              }));
        keepBest(best.filter, filter);

        const int middle = list.listFilter()->rowCount() / 2;
        SubscriptionDownloader::ViewModel::MediaStack* stack =
            MediaStackListViewModel::stackAt(list.listFilter(), middle);
        const auto pin = [&] {
            stack->pin();
            readFirstScreen(list);
        };
        const double pinned = longestStallMs(pin);
        const double unpinned = longestStallMs(pin);
        keepBest(best.pin, std::max(pinned, unpinned));

        // Each round removes one more.
        keepBest(best.removal, longestStallMs([&] {
                     MediaStackListViewModel::stackAt(list.listFilter(), middle)->remove();
                     readFirstScreen(list);
                 }));
        // What the import brings back is the library as the round leaves it.
        keepBest(best.exportAll, longestStallMs([&] { exportAll(window.main(), exported); }));
    }
}

/// Remove All of stacks at rest, the import of what they were, and Remove All while every stack updates: once, as
/// each takes the library apart or makes it again.
void measureRemovals(Window& window, const fs::path& exported, Stalls& best)
{
    MediaStackListViewModel& list = window.list();
    const int count = list.totalStacksCount();
    keepBest(best.removeAll, longestStallMs([&] {
                 list.removeStacks();
                 readFirstScreen(list);
             }));
    if (!support::waitUntil([&] { return list.droppedStacksHeld() == 0; }, 10min))
        throw std::runtime_error("Remove All does not let go of every stack");
    best.residentAfterRemoveAll = residentMegabytes();
    Dravelin::ViewModel::StacksImport& import = *window.main().stacksImport();
    keepBest(best.importAll, longestStallMs([&] {
                 if (window.main().importStacks(QString::fromStdString(exported.string())) !=
                     Dravelin::ImportExportStacksResultNamespace::Success)
                     throw std::runtime_error("The import does not begin");
                 if (!support::waitUntil([&] { return !import.running(); }, 10min) || list.totalStacksCount() != count)
                     throw std::runtime_error("The import lists " + std::to_string(list.totalStacksCount()) +
                                              " stacks of " + std::to_string(count));
             }));
    // The import has started the runs of all it has listed.
    stopAll(list);
    updateAll(list);
    keepBest(best.removeAllUpdating, longestStallMs([&] {
                 list.removeStacks();
                 readFirstScreen(list);
             }));
}

/// The counts of stacks that the actions are measured with.
std::vector<int> stackCounts()
{
    const char* chosen = std::getenv("STACKS");
    if (!chosen || !*chosen)
        return measure::sized(std::vector{1'000, 10'000, 100'000}, std::vector{100, 1'000});
    std::vector<int> counts;
    std::istringstream list(chosen);
    for (std::string count; std::getline(list, count, ',');)
        counts.push_back(std::stoi(count));
    return counts;
}

/// The most that the process may keep after Remove All, against what it held before its library was loaded: the
/// core with its empty library and what the first load made of Qt's caches stay. With 100,000 stacks the allocator
/// had kept 19.9 times as much.
constexpr double residentGoal = 2.5;

/// The most that the window's end may take, in milliseconds, however many stacks it has: a quarter of the 2 s that
/// the whole end of the program may take.
constexpr double endGoalMs = 500;

/// The most that one stall of an action may take, in milliseconds, with this many stacks.
double stallGoalMs(int stacks)
{
    return stacks > 10'000 ? 250 : 100;
}

/// The end of the window with every stack in line for its update, as the program ends after its Quit: the end's
/// deadline has begun. Last, as that deadline stays for the rest of the process: a library loaded after it would not
/// wait for the one before it to close.
void measureTheEnd()
{
    const int count = measure::sized(100'000, 1'000);
    Window window(count, 2 * count);
    window.start();
    // Update All starts only the stacks at rest.
    stopAll(window.list());
    updateAll(window.list());
    Base::EndDeadline::begin();
    measure::printAmount("End of the window, " + measure::counted(count) + " stacks in line",
                         measure::seconds([&] { window.stop(); }) * 1e3, "ms", endGoalMs);
}

} // namespace

int main(int argc, char** argv)
{
    const auto application = measure::makeQtApplication(argc, argv);
    QApplication::setOrganizationName("pelmora");
    QApplication::setApplicationName("Pelmora");
    QSettings().setValue("Settings/ShowOnboardingScreen", false);
    const std::unique_ptr<Mvvm::Qml::Dialog> dialogHost(Mvvm::Qml::Dialog::createInstance());

    const int rounds = measure::sized(3, 1);
    const fs::path exported = support::makeTemporaryFolder() / "stacks.json";
    const std::pair<const char*, double Stalls::*> actions[] = {
        {"Longest stall at start", &Stalls::start},
        {"Longest stall of Update All", &Stalls::updateAll},
        {"Longest stall of Pause All during Update All", &Stalls::pauseAll},
        {"Longest stall of Remove All, no update due", &Stalls::removeAll},
        {"Longest stall of Remove All during Update All", &Stalls::removeAllUpdating},
        {"Longest stall of a pin or unpin", &Stalls::pin},
        {"Longest stall of a change of sort", &Stalls::sort},
        {"Longest stall of a change of filter", &Stalls::filter},
        {"Longest stall of Export", &Stalls::exportAll},
        {"Longest stall of Import", &Stalls::importAll},
        {"Longest stall of removing a stack", &Stalls::removal},
    };
    // Two saved posts in each stack. The largest library is measured once.
    for (const int count : stackCounts()) {
        // On the error output, where it tells how far a long run has come without counting as a figure.
        std::fprintf(stderr, "Measuring the actions with %s stacks\n", measure::counted(count).c_str());
        Stalls stalls;
        const double residentBefore = residentMegabytes();
        {
            Window window(count, 2 * count);
            measureRounds(window, count > 10'000 ? 1 : rounds, exported, stalls);
            measureRemovals(window, exported, stalls);
        }
        const std::string stacks = ", " + measure::counted(count) + " stacks";
        for (const auto& [what, figure] : actions)
            measure::printAmount(what + stacks, stalls.*figure, "ms", stallGoalMs(count));
        // What the allocator kept once the stacks had gone, however many they were.
        measure::printRatio("Resident memory after Remove All" + stacks, stalls.residentAfterRemoveAll, residentBefore,
                            "MB", "before the library was loaded", residentGoal);
    }
    if (std::getenv("STACKS")) {
        measureTheEnd();
        return 0;
    }

    // A drag of the scroll bar, with the covers on disk, beside the same with a tenth of the stacks.
    const int largeCount = measure::sized(10'000, 1'000);
    const int smallCount = largeCount / 10;
    DragFigures largeDrag;
    DragFigures smallDrag;
    for (auto [count, drag] : {std::pair{largeCount, &largeDrag}, {smallCount, &smallDrag}}) {
        Window window(count, 2 * count);
        window.saveCovers();
        window.start();
        *drag = dragScrollBar(window.list(), dragMoves, dragMoveInterval);
    }
    const std::string stacks = measure::counted(largeCount) + " stacks";
    const std::string yardstick = "with " + measure::counted(smallCount);
    const std::string drag = "Dragging the scroll bar through " + stacks + ", ";
    measure::printAmount(drag + "the longest stall", largeDrag.longestStallMs, "ms", 100);
    measure::printRatio(drag + "the longest stall", largeDrag.longestStallMs, smallDrag.longestStallMs, "ms", yardstick,
                        12);
    measure::printAmount(drag + std::to_string(dragMoves) + " moves, stalls over " + std::to_string(int(slowAnswerMs)) +
                             " ms",
                         largeDrag.slowAnswers, "stalls");

    // A start with many items in a few stacks, beside one with an empty library.
    const int items = measure::sized(100'000, 1'000);
    constexpr int itemStacks = 100;
    Window full(itemStacks, items);
    Window empty(0, 0);
    // Only the start counts: the window that goes first is that of the run before, whose end frees its library.
    const auto start = [](Window& window) { return [&window] { window.start(); }; };
    const auto stopBoth = [&] {
        full.stop();
        empty.stop();
    };
    // Without a window, an empty library's start costs next to nothing, so this ratio has no goal: the start to a
    // usable window against an empty library's, whose goal is 1.2, is measured with the program itself, by the
    // program's benchmark. What holds here is the goal of every stall.
    const measure::Comparison starts = measure::compare(start(full), start(empty), rounds, stopBoth);
    measure::printAmount("Load with " + measure::counted(items) + " items", starts.seconds * 1e3, "ms");
    measure::printAmount("Load with none", starts.yardstickSeconds * 1e3, "ms");
    // The best of the rounds, as for the other stalls.
    double fullStall = 1e9;
    for (int round = 0; round < rounds; ++round) {
        fullStall = std::min(fullStall, longestStallMs(start(full)));
        stopBoth();
    }
    measure::printAmount("Longest stall at start, " + measure::counted(items) + " items", fullStall, "ms", 100);
    measureTheEnd();
}
