// How long the window's thread is held up by a large list of stacks: at start, by Update All, by a change of the
// sort, by pinning and by removing a stack, each beside the same with a tenth of the stacks; and the start with many
// items in a few stacks. The stall is the longest time in which a timer of that thread could not fire.
// And a drag of the list's scroll bar through all the stacks, with their covers on disk, beside the same with a
// tenth of them.

#include "ScrollDrag.h"

#include <Dravelin/main/Main.h>
#include <Dravelin/stacks/MediaStackListViewModel.h>
#include <Mvvm/Dialog.h>
#include <corvane/http/context/HttpApplicationContext.h>
#include <corvane/http/requests/HttpRequestsPool.h>

#include <measure/Figures.h>
#include <measure/Library.h>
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

#include <sstream>
#include <tuple>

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

void stopAll(MediaStackListViewModel& list)
{
    list.stopStacks();
    if (!support::waitUntil([&] { return list.updatingStacksCount() == 0; }))
        throw std::runtime_error("The stacks do not stop");
}

struct Stalls
{
    double start = 0;
    double updateAll = 0;
    double sort = 0;
    double pin = 0;
    double removal = 0;
};

/// The best of `rounds` for each action.
Stalls measureStalls(Window& window, int rounds)
{
    Stalls best{1e9, 1e9, 1e9, 1e9, 1e9};
    for (int round = 0; round < rounds; ++round) {
        window.stop();
        best.start = std::min(best.start, longestStallMs([&] {
                                  window.start();
                                  readFirstScreen(window.list());
                              }));
        MediaStackListViewModel& list = window.list();
        // Update All starts only the stacks at rest.
        stopAll(list);
        best.updateAll = std::min(best.updateAll, longestStallMs([&] {
                                      list.updateStacks();
                                      readFirstScreen(list);
                                  }));
        stopAll(list);

        double sort = 0;
        for (const SortMode mode : {SortMode::ByName, SortMode::ByLastUpdate, SortMode::ByDateAdded})
            sort = std::max(sort, longestStallMs([&] {
                                list.listFilter()->setSortMode(mode);
                                readFirstScreen(list);
                            }));
        best.sort = std::min(best.sort, sort);

        const int middle = list.listFilter()->rowCount() / 2;
        SubscriptionDownloader::ViewModel::MediaStack* stack =
            MediaStackListViewModel::stackAt(list.listFilter(), middle);
        const auto pin = [&] {
            stack->pin();
            readFirstScreen(list);
        };
        const double pinned = longestStallMs(pin);
        const double unpinned = longestStallMs(pin);
        best.pin = std::min(best.pin, std::max(pinned, unpinned));

        // Each round removes one more.
        best.removal = std::min(best.removal, longestStallMs([&] {
                                    MediaStackListViewModel::stackAt(list.listFilter(), middle)->remove();
                                    readFirstScreen(list);
                                }));
    }
    return best;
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
    const int largeCount = measure::sized(10'000, 1'000);
    const int smallCount = largeCount / 10;
    // Two saved posts in each stack.
    Stalls large;
    Stalls small;
    DragFigures largeDrag;
    DragFigures smallDrag;
    for (auto [count, stalls, drag] : {std::tuple{largeCount, &large, &largeDrag}, {smallCount, &small, &smallDrag}}) {
        Window window(count, 2 * count);
        *stalls = measureStalls(window, rounds);
        window.stop();
        window.saveCovers();
        window.start();
        *drag = dragScrollBar(window.list(), dragMoves, dragMoveInterval);
    }
    const std::string stacks = measure::counted(largeCount) + " stacks";
    const std::string yardstick = "with " + measure::counted(smallCount);
    const std::pair<const char*, double Stalls::*> actions[] = {
        {"Longest stall at start, ", &Stalls::start},
        {"Longest stall of Update All, ", &Stalls::updateAll},
        {"Longest stall of a change of sort, ", &Stalls::sort},
        {"Longest stall of a pin or unpin, ", &Stalls::pin},
        {"Longest stall of removing a stack, ", &Stalls::removal},
    };
    for (const auto& [what, figure] : actions) {
        measure::printAmount(std::string(what) + stacks, large.*figure, "ms", 100);
        measure::printRatio(std::string(what) + stacks, large.*figure, small.*figure, "ms", yardstick, 12);
    }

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
}
