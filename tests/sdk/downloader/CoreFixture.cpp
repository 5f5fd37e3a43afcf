/*
 * Drives the downloader core for the tests and turns its callbacks into values that a test can
 * wait for. The start method closes whatever was open, then opens the library in the same output
 * folder with a new web view, so files survive a restart while the context does not. Runs go to
 * the core with callbacks from collect, and awaitRun blocks until the final report comes or the
 * site is no longer asked for anything. The methods that use m_context need a start before them.
 * The remaining helpers compare the saved files, the database and the site's request log with what
 * a test expects.
 */
#include "CoreFixture.h"

#include <corvane/webengine/CookieUtils.h>

#include <support/Files.h>
#include <support/Process.h>
#include <support/Wait.h>

namespace corvane::dravelin {
namespace {

using subscriptiondownloader::SubscriptionLoadState;

/// Retries at once, and waits for what must come as long as a loaded machine may need.
constexpr tiktokreceiver::WebViewTimings patient{.retryDelay = 0ms,
                                                 .captchaDelay = 0ms,
                                                 .loadTimeout = support::patience,
                                                 .pollInterval = 20ms,
                                                 .pollTimeout = support::patience};

/// Collects the reports of one run until it has finished.
struct Collected
{
    // Guards run, which both callbacks of collect write to.
    std::mutex mutex;
    RunReport run;
};

} // namespace

SubscriptionReceiverCallbacks collect(Answer<RunReport> answer)
{
    // Both callbacks share ownership, so the report lives as long as the core keeps either of
    // them, even after collect has returned. Each call makes a new one, so runs do not mix.
    const auto reports = std::make_shared<Collected>();
    return {.onLoadStatus =
                [reports, answer](const SubscriptionPtr& subscription, SubscriptionLoadState state,
                                  SubscriptionReceivingResult result) {
                    const std::lock_guard lock(reports->mutex);
                    reports->run.subscription = subscription;
                    // States pile up in the order reported, while subscription and result keep
                    // only the latest value.
                    reports->run.states.push_back(state);
                    reports->run.result = result;
                    // The answer is given under the lock, so no media item can be added while the
                    // report is handed over.
                    if (state == SubscriptionLoadState::Finished)
                        answer(reports->run);
                },
            .onMedia =
                [reports](const MediaItemPtr& item) {
                    const std::lock_guard lock(reports->mutex);
                    reports->run.media.push_back(item);
                }};
}

namespace {

std::unique_ptr<webengine::CookiesStorer> storerOf(const std::string& cookies)
{
    auto storer = std::make_unique<webengine::CookiesStorer>();
    for (const auto& cookie : webengine::utils::parseCookies(cookies))
        storer->addCookie(cookie);
    return storer;
}

} // namespace

support::Command childRun(const std::string& name, const std::filesystem::path& folder, const std::string& account)
{
    // The link is resolved here, in the parent, because inside the child /proc/self/exe would name
    // env until that has started the test program.
    const std::string program = std::filesystem::read_symlink("/proc/self/exe");
    return {"env", std::string(childLibraryVariable) + "=" + folder.string(),
            std::string(childAccountVariable) + "=" + account, program, "--gtest_filter=Child." + name};
}

support::Command killedChild(const std::filesystem::path& folder, const std::string& account)
{
    return childRun("RunsAnAccountUntilKilled", folder, account);
}

std::filesystem::path CoreFixture::makeOutputFolder()
{
    // Only names the folder and does not create it, so the first start finds it missing unless the
    // test makes it, and m_makeMissingFolder then matters.
    return support::makeTemporaryFolder() / "Library";
}

CoreFixture::~CoreFixture()
{
    // Done here while the site and all members still exist. Member destruction alone would release
    // the context without calling its shutdown or waiting for the library to close.
    shutDown();
}

std::shared_ptr<ApplicationContext> openLibrary(const std::filesystem::path& folder, webengine::WebEngineView& view,
                                                ApplicationContextLoadingResult& result,
                                                const std::string& settingsLocation, bool makeMissingFolder,
                                                std::optional<ApplicationContextSettings::SlowAnswerFloor> slowFloor,
                                                const BeforeLoad& beforeLoad)
{
    ApplicationContextSettings settings(folder, settingsLocation, ApplicationContextSettings::noWaits);
    settings.makeMissingFolder = makeMissingFolder;
    settings.slowAnswerFloor = slowFloor;
    settings.webViewTimings = patient;
    settings.settingsRetryDelay = 0ms;
    settings.settingsAttemptTimeout = 1s;
    auto context = ApplicationContext::create(std::move(settings), view, {});

    // As the program does, which has the account before the library.
    context->initAccount("", "", storerOf(""), {});
    // An empty std::function would throw std::bad_function_call if called, and the default
    // argument is empty.
    if (beforeLoad)
        beforeLoad(*context);
    // Copies of an Answer share one state: the core gets the callback, and get below waits on this
    // handle for the same result. The context is therefore returned only after its load has
    // reported.
    Answer<ApplicationContextLoadingResult> loaded;
    context->load(loaded);
    result = loaded.get();
    return context;
}

ApplicationContextLoadingResult CoreFixture::start(const std::string& settingsLocation, const BeforeLoad& beforeLoad)
{
    // The old context must have closed the library before a new one opens the same folder. The
    // view is made next because the context is given a reference to it.
    shutDown();
    m_view = std::make_unique<webengine::WebEngineView>();
    ApplicationContextLoadingResult result{};
    m_context =
        openLibrary(m_output, *m_view, result, settingsLocation, m_makeMissingFolder, m_slowAnswerFloor, beforeLoad);
    return result;
}

void CoreFixture::shutDown()
{
    // There is nothing to shut down before the first start or on a repeated call, for instance
    // when a test calls shutDown and the destructor calls it again.
    if (m_context)
        m_context->shutdown();
    // The context goes before the view it was given by reference.
    m_context.reset();
    m_view.reset();
    // The tests look at the files that the library has closed.
    EXPECT_TRUE(ApplicationContext::waitForClosedLibraries(support::patience));
}

SingleReport CoreFixture::fetch(const std::string& link)
{
    return startFetch(link).get();
}

Answer<SingleReport> CoreFixture::startFetch(const std::string& link)
{
    // Shared by both callbacks, since the second report completes what the first began.
    const auto run = std::make_shared<SingleReport>();
    Answer<SingleReport> finished;
    m_context->getSingleMedia(
        link,
        [run, finished](SingleMediaReceivingResult result, const MediaItemPtr& item) {
            run->info = result;
            run->item = item;
            // Without an item the first report is also the last, so the answer is given now and
            // result keeps its initial value. With an item, the second callback gives the answer.
            if (!item)
                finished(*run);
        },
        [run, finished](SingleMediaReceivingResult result, const MediaItemPtr& item) {
            run->result = result;
            run->item = item;
            finished(*run);
        });
    return finished;
}

Answer<RefetchReport> CoreFixture::startRefetch(const SubscriptionPtr& subscription, const MediaItemPtr& item)
{
    Answer<RefetchReport> answer;
    m_context->fetchAgain(subscription, item, answer);
    return answer;
}

MediaItemPtr CoreFixture::itemOf(const SubscriptionPtr& subscription, const site::FileSet& files) const
{
    // Takes the first file in the set's own order whose path does not contain "/cover/". If there
    // is none, the path searched for below stays empty.
    const auto media =
        std::ranges::find_if(files, [](const auto& file) { return file.first.find("/cover/") == std::string::npos; });
    const std::string path = media == files.end() ? std::string() : (m_output / media->first).string();
    // Held in a variable so that the list stays alive through the loop; dereferencing the returned
    // pointer in the loop header could leave the loop on a destroyed list.
    const SharedMediaItems items = subscription->mediaItems();
    for (const MediaItemPtr& item : *items) {
        if (item->filePath() == path)
            return item;
    }
    // Marks the test as failed but does not stop it, so the caller goes on with a null pointer.
    ADD_FAILURE() << "no item saved as " << path;
    return nullptr;
}

std::shared_ptr<Controller> CoreFixture::startUpdate(const SubscriptionPtr& subscription, Answer<RunReport> run)
{
    // The caller keeps its own copy of run, which shares its state with the one given to collect,
    // and waits on that.
    return m_context->update(subscription, collect(run));
}

RunReport CoreFixture::subscribe(const SubscriptionInfo& info, const DownloadSettings& settings)
{
    Answer<RunReport> run;
    m_context->subscribe(info, settings, collect(run));
    return awaitRun(run);
}

std::shared_ptr<Controller> CoreFixture::startSubscribe(const SubscriptionInfo& info, Answer<RunReport> run)
{
    return m_context->subscribe(info, {}, collect(run));
}

RunReport CoreFixture::subscribeImported(const ImportedSubscription& imported)
{
    Answer<RunReport> run;
    m_context->subscribe(imported, collect(run));
    return awaitRun(run);
}

RunReport CoreFixture::update(const SubscriptionPtr& subscription)
{
    Answer<RunReport> run;
    startUpdate(subscription, run);
    return awaitRun(run);
}

RunReport CoreFixture::awaitRun(const Answer<RunReport>& run) const
{
    // The number of requests is the sign of progress: a slow run may last as long as it likes
    // while this number changes, and a fixed limit for the whole run is not needed.
    const auto siteAsked = [this] { return m_site.requestCount(); };
    if (!support::waitWhileProgressing([&] { return run.hasCome(); }, siteAsked))
        throw std::runtime_error("The run stood still: the site was asked nothing for " +
                                 std::to_string(support::patience.count()) + " ms after " +
                                 std::to_string(siteAsked()) + " requests");
    // The answer has come by now, so this does not wait.
    return run.get();
}

SubscriptionPtr CoreFixture::subscription(const std::string& name) const
{
    // The first match wins, so an account and a hashtag of the same name cannot be told apart
    // here.
    for (const SubscriptionPtr& subscription : m_context->subscriptions()) {
        if (subscription->name() == name)
            return subscription;
    }
    throw std::runtime_error("No subscription " + name);
}

void CoreFixture::logIn()
{
    // A failed ASSERT leaves only this method, so the calling test carries on unless it checks for
    // fatal failures.
    ASSERT_EQ(startLogIn().get(), AuthorisationResult::Succeeded);
}

Answer<AuthorisationResult> CoreFixture::startLogIn()
{
    return startLogIn(*m_context);
}

// Takes the context as an argument so that it also works where m_context is not yet set, as in a
// BeforeLoad callback, or on a context from openLibrary.
Answer<AuthorisationResult> CoreFixture::startLogIn(ApplicationContext& context)
{
    // The session comes from a default-constructed World rather than from the running site, so the
    // two must agree for the login to succeed.
    const std::string cookie =
        "sessionid=" + site::World().session + "; secure; HttpOnly; domain=.tiktok.com; path=/\n";
    Answer<AuthorisationResult> outcome;
    context.logIn(storerOf(cookie), outcome);
    return outcome;
}

std::size_t CoreFixture::asked(const std::string& path) const
{
    // Compares the whole path, so a request for a longer path with the same beginning does not
    // count.
    return std::ranges::count(m_site.requests(), path, &site::Request::path);
}

std::size_t CoreFixture::mediaRequestCount() const
{
    return m_site.requests(site::mediaHost).size();
}

std::vector<std::string> CoreFixture::missingFiles(const site::FileSet& expected) const
{
    return site::missingFiles(m_output, expected);
}

std::vector<std::string> CoreFixture::damagedFiles(const site::FileSet& expected) const
{
    std::vector<std::string> damaged;
    // Walks the files on disk rather than the expected ones. An expected file that is absent is
    // therefore not reported, unlike in missingFiles, and a file that nobody expected is passed
    // over.
    for (const std::string& file : support::listFiles(m_output)) {
        const auto wanted = expected.find(file);
        if (wanted != expected.end() && support::readFile(m_output / file) != wanted->second)
            damaged.push_back(file);
    }
    return damaged;
}

std::string CoreFixture::sql(const std::string& statement) const
{
    return support::run({"sqlite3", (m_output / "data.sqlite").string(), statement});
}

SubscriptionInfo CoreFixture::account(const std::string& name)
{
    return {.name = name, .type = SubscriptionType::User};
}

SubscriptionInfo CoreFixture::hashtag(const std::string& name)
{
    return {.name = name, .type = SubscriptionType::Hashtag};
}

SubscriptionInfo CoreFixture::track(const site::Track& track)
{
    // A track carries its id besides the title, whereas accounts and hashtags go by name alone.
    return {.name = track.title, .id = track.id, .type = SubscriptionType::Music};
}

} // namespace corvane::dravelin
