// The memory that the core keeps from one round of updates of its subscriptions to the next, against the stand-in
// site: a daily update must not leave the program a little larger each time. The goal is judged on the slope of the
// heap over many rounds, which the resident memory's steps, of pages the allocator takes and gives back, hide. A
// subscription that has nothing new is the common case, and each of its updates opens its feed's page in the web view
// once. The same pages, loaded as often by the web engine alone with nothing of the core, show what of the heap's
// growth is the engine's own.

#include <corvane/downloader/ApplicationContext.h>
#include <corvane/tiktok/webview/WebViewTimings.h>
#include <corvane/webengine/CookiesStorer.h>
#include <corvane/webengine/WebEngineView.h>

#include "EnginePages.h"

#include <measure/Figures.h>
#include <measure/Processes.h>
#include <measure/QtApplication.h>
#include <support/Answer.h>
#include <support/Files.h>
#include <support/Wait.h>
#include <support/site/StandInSite.h>

#include <QApplication>
#include <QWebEngineView>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <vector>

#include <malloc.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
namespace site = support::site;
using namespace corvane::dravelin;
using namespace std::chrono_literals;
using corvane::subscriptiondownloader::SubscriptionLoadState;

/// The rounds whose growth counts come after these, in which the engine and the caches settle.
constexpr int settlingRounds = 2;
/// What an update may keep beside what the web engine alone keeps of the same page, which the program cannot free: a
/// tenth more. The engine's share is measured in the same run, on the same pages: of the blocks that it keeps, its form
/// manager's are only the part that could be named, and the rest depends on the engine's version and on the machine.
constexpr double heapGoalBesideEngine = 1.1;

struct Sizes
{
    int subscriptions = measure::sized(20, 3);
    int measuredRounds = measure::sized(50, 2);
    /// A page that the engine alone loads takes almost as long as an update: half as many rounds of them keep the
    /// whole run within the hour.
    int engineRounds = measure::sized(25, 2);
};

std::string accountName(int index)
{
    return "account" + std::to_string(index);
}

site::World world(const Sizes& sizes)
{
    site::World world;
    for (int index = 0; index < sizes.subscriptions; ++index)
        world.accounts.push_back(
            {.name = accountName(index), .posts = site::makePosts(accountName(index), 2, 1000 + 10 * index)});
    return world;
}

constexpr double kilobytesInMegabyte = 1e3;

/// Waits until the last update's page is gone: its session closes it on this thread soon after the update ends. The
/// view of an open page holds two pictures of it, 8 MB at its size, and a round whose level was taken before the page
/// went seemed 8 MB larger than one taken after: that race, not the program, set the slope of the heap.
void awaitNoPage()
{
    const auto pageOpen = [] {
        const QWidgetList widgets = QApplication::allWidgets();
        return std::ranges::any_of(widgets,
                                   [](const QWidget* widget) { return qobject_cast<const QWebEngineView*>(widget); });
    };
    if (!support::waitUntil([&] { return !pageOpen(); }))
        throw std::runtime_error("The last update's page stays open");
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

/// The resident memory of this process in kilobytes, once the allocator has given back to the system what it holds
/// free: what is counted is what the program keeps, not what the allocator keeps for later.
double ownKilobytes()
{
    malloc_trim(0);
    return measure::processFigures(getpid()).value().residentMegabytes * kilobytesInMegabyte;
}

/// What the program's allocations take of the heap, in kilobytes: steadier than the resident memory, which a heap
/// whose free space is scattered among the pages that it keeps does not give back.
double heapKilobytes()
{
    const struct mallinfo2 heap = mallinfo2();
    constexpr double bytesInKilobyte = 1e3;
    return static_cast<double>(heap.uordblks + heap.hblkhd) / bytesInKilobyte;
}

/// The memory of the program's helpers, the web engine's processes, in kilobytes.
double helperKilobytes()
{
    return measure::descendantsAnonymousMegabytes(getpid()) * kilobytesInMegabyte;
}

/// Where the memory of the program and of its helpers stands after a round.
struct Levels
{
    double own = 0;
    double heap = 0;
    double helpers = 0;
};

/// The slope of a figure over the rounds, by least squares: what a round adds to it, steadily. One round that gives
/// back megabytes weighs on it no more than it should, where it would outweigh a median of the steps.
double slope(const std::vector<Levels>& levels, double Levels::*figure)
{
    const auto count = static_cast<double>(levels.size());
    double meanRound = 0;
    double meanValue = 0;
    for (std::size_t round = 0; round < levels.size(); ++round) {
        meanRound += static_cast<double>(round) / count;
        meanValue += levels[round].*figure / count;
    }
    double covariance = 0;
    double variance = 0;
    for (std::size_t round = 0; round < levels.size(); ++round) {
        const double offset = static_cast<double>(round) - meanRound;
        covariance += offset * (levels[round].*figure - meanValue);
        variance += offset * offset;
    }
    return variance > 0 ? covariance / variance : 0;
}

/// What a round adds, as the median of the steps from one round to the next: a step may also take or give back the
/// picture of a page, megabytes that say nothing of what stays.
double perRound(const std::vector<Levels>& levels, double Levels::*figure)
{
    std::vector<double> steps;
    for (std::size_t round = 1; round < levels.size(); ++round)
        steps.push_back(levels[round].*figure - levels[round - 1].*figure);
    const auto middle = steps.begin() + static_cast<std::ptrdiff_t>(steps.size() / 2);
    std::nth_element(steps.begin(), middle, steps.end());
    if (steps.size() % 2 == 1)
        return *middle;
    return (*middle + *std::max_element(steps.begin(), middle)) / 2;
}

/// The web view retries at once, and waits for each load and answer as long as a loaded machine may need.
constexpr corvane::tiktokreceiver::WebViewTimings webViewTimings{.retryDelay = 0ms,
                                                                 .captchaDelay = 0ms,
                                                                 .loadTimeout = support::patience,
                                                                 .pollInterval = 20ms,
                                                                 .pollTimeout = support::patience};

/// The longest that an update of an account with nothing new may take when every wait of its web view runs out: an
/// update that outlasts it does not end. Each attempt at the start page and at the account's page loads it and reads
/// it, and after a captcha loads the site's root; the account's description may take a question of its own; each
/// attempt at the list waits out its poll, whose last question for the answers and whether the page is open may each
/// take a time-out, then asks for the answers again, for a refresh button, and loads the page again and opens its tab.
/// A wait of three time-outs, far shorter, could call an update that was still within its own one that did not end.
constexpr std::chrono::milliseconds longestUpdate(const corvane::tiktokreceiver::WebViewTimings& timings)
{
    const auto attempts = static_cast<int>(timings.attempts);
    const auto pageLoads = 2 * attempts * (3 * timings.loadTimeout + timings.retryDelay + timings.captchaDelay);
    const auto description = timings.loadTimeout;
    const auto list = attempts * (timings.pollTimeout + 6 * timings.loadTimeout + timings.retryDelay);
    return pageLoads + description + list;
}

class Core
{
public:
    explicit Core(const fs::path& folder)
    {
        ApplicationContextSettings settings(folder, "", ApplicationContextSettings::noWaits);
        settings.settingsRetryDelay = 0ms;
        settings.settingsAttemptTimeout = 1s;
        settings.webViewTimings = webViewTimings;
        m_context = ApplicationContext::create(std::move(settings), m_view, {});
        support::Answer<ApplicationContextLoadingResult> loaded;
        m_context->load(loaded);
        m_context->initAccount("", "", std::make_unique<corvane::webengine::CookiesStorer>(), {});
        if (loaded.get() != ApplicationContextLoadingResult::Success)
            throw std::runtime_error("The library does not load");
    }

    ~Core()
    {
        m_context->shutdown();
        m_context.reset();
        ApplicationContext::waitForClosedLibraries(support::patience);
    }

    void subscribe(int count)
    {
        runAll(count, [&](int index, SubscriptionReceiverCallbacks callbacks) {
            m_context->subscribe({.name = accountName(index), .type = SubscriptionType::User}, {},
                                 std::move(callbacks));
        });
    }

    /// As Update All: every subscription in turn, to the end of the last. Gives the mean of the helpers' memory as
    /// each update ended: a renderer's memory changes by megabytes during the life of its page, and each of these
    /// is taken at the same point of it.
    double update(int count)
    {
        const std::vector<SubscriptionPtr> subscriptions = m_context->subscriptions();
        return runAll(count, [&](int index, SubscriptionReceiverCallbacks callbacks) {
            m_context->update(subscriptions.at(static_cast<std::size_t>(index)), std::move(callbacks));
        });
    }

private:
    double runAll(int count, const std::function<void(int, SubscriptionReceiverCallbacks)>& start)
    {
        std::vector<support::Answer<double>> helpers(static_cast<std::size_t>(count));
        // What each run reported last, to name where one that does not end stands.
        const auto reported = std::make_shared<std::vector<std::atomic<int>>>(static_cast<std::size_t>(count));
        for (std::atomic<int>& state : *reported)
            state = nothingReported;
        for (int index = 0; index < count; ++index)
            start(index, {.onLoadStatus = [done = helpers[static_cast<std::size_t>(index)], reported,
                                           index](const SubscriptionPtr&, SubscriptionLoadState state,
                                                  SubscriptionReceivingResult) {
                      reported->at(static_cast<std::size_t>(index)) = static_cast<int>(state);
                      if (state == SubscriptionLoadState::Finished)
                          done(helperKilobytes());
                  }});
        double sum = 0;
        for (std::size_t index = 0; index < helpers.size(); ++index) {
            if (!support::waitUntil([&] { return helpers[index].hasCome(); }, longestUpdate(webViewTimings)))
                throw std::runtime_error(
                    "The update of " + accountName(static_cast<int>(index)) +
                    " does not end within its time-outs; the last that it reported: " + stateName(reported->at(index)));
            sum += helpers[index].get();
        }
        return sum / count;
    }

    static constexpr int nothingReported = -1;

    static std::string stateName(int state)
    {
        switch (state) {
        case static_cast<int>(SubscriptionLoadState::InLine):
            return "in line";
        case static_cast<int>(SubscriptionLoadState::Cooldown):
            return "cooling down";
        case static_cast<int>(SubscriptionLoadState::Receiving):
            return "receiving";
        case static_cast<int>(SubscriptionLoadState::Finished):
            return "finished";
        default:
            return "nothing";
        }
    }

    corvane::webengine::WebEngineView m_view;
    std::shared_ptr<ApplicationContext> m_context;
};

/// Runs `round` `rounds` times after the settling ones, and takes the levels after each: once `tidyUp` has let go
/// of what the round no longer needs, and once no page is open. `round` gives the helpers' level.
std::vector<Levels> measureRounds(const char* whose, int rounds, const std::function<double()>& round,
                                  const std::function<void()>& tidyUp)
{
    Levels settled;
    for (int index = 0; index < settlingRounds; ++index)
        settled.helpers = round();
    tidyUp();
    awaitNoPage();
    settled.own = ownKilobytes();
    settled.heap = heapKilobytes();
    std::vector<Levels> levels{settled};
    for (int index = 1; index <= rounds; ++index) {
        Levels level{.helpers = round()};
        tidyUp();
        awaitNoPage();
        level.own = ownKilobytes();
        level.heap = heapKilobytes();
        levels.push_back(level);
        // Where each round leaves them, to see whether and where they level off, and how the allocator holds the
        // heap: in its arenas, or in blocks of their own that it maps apart.
        const struct mallinfo2 heap = mallinfo2();
        std::fprintf(stderr,
                     "After round %d of %s: the program %+.0f KB, of its heap %+.0f KB, its helpers %+.0f KB; the "
                     "arenas %zu KB with %zu KB in use, %zu mapped blocks of %zu KB\n",
                     index, whose, level.own - settled.own, level.heap - settled.heap, level.helpers - settled.helpers,
                     heap.arena / 1024, heap.uordblks / 1024, heap.hblks, heap.hblkhd / 1024);
    }
    return levels;
}

std::vector<std::string> addresses(const site::World& world)
{
    std::vector<std::string> result;
    for (const site::Account& account : world.accounts)
        result.push_back(account.link());
    return result;
}

} // namespace

int main(int argc, char** argv)
{
    const auto application = measure::makeQtApplication(argc, argv);

    const Sizes sizes;
    const site::World pages = world(sizes);
    site::StandInSite server(pages);
    // The site keeps every request that it is asked, which would count as the program's.
    const auto forgetRequests = [&server] { server.forgetRequests(); };

    Core core(support::makeTemporaryFolder() / "Library");
    core.subscribe(sizes.subscriptions);
    const std::vector<Levels> levels = measureRounds(
        "the updates", sizes.measuredRounds, [&] { return core.update(sizes.subscriptions); }, forgetRequests);

    // The same pages again, loaded by the engine alone: what it keeps of them is not the program's to free.
    EnginePages engine;
    const std::vector<Levels> engineLevels = measureRounds(
        "the engine's pages", sizes.engineRounds,
        [&] {
            engine.loadEach(addresses(pages));
            return helperKilobytes();
        },
        forgetRequests);

    const std::string what =
        "Memory kept by a round of updates of " + measure::counted(sizes.subscriptions) + " subscriptions";
    const double own = perRound(levels, &Levels::own), helpers = perRound(levels, &Levels::helpers);
    const double heap = slope(levels, &Levels::heap);
    const double enginePerPage = slope(engineLevels, &Levels::heap) / sizes.subscriptions;
    const std::string rounds = ", the slope over " + std::to_string(sizes.measuredRounds) + " rounds";
    measure::printAmount(what, own, "KB");
    measure::printAmount(what + ", of its heap" + rounds, heap, "KB");
    measure::printAmount(what + ", of its heap" + rounds + ", for each update", heap / sizes.subscriptions, "KB");
    measure::printRatio(what + ", of its heap" + rounds + ", for each update, beside the engine's own page",
                        heap / sizes.subscriptions, enginePerPage, "KB", "a page that the engine alone loads",
                        heapGoalBesideEngine);
    measure::printAmount(what + ", in its helpers", helpers, "KB");
    measure::printAmount(what + ", with helpers", own + helpers, "KB");
}
