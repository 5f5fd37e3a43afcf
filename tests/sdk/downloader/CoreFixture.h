#pragma once

#include <corvane/downloader/ApplicationContext.h>
#include <corvane/webengine/WebEngineView.h>

#include <support/Answer.h>
#include <support/Process.h>
#include <support/site/SampleWorld.h>

#include <gmock/gmock.h>

#include <filesystem>
#include <functional>

namespace corvane::dravelin {

using namespace std::chrono_literals;
namespace site = support::site;
using support::Answer;

/// What the core reported of one run of a subscription.
struct RunReport
{
    SubscriptionPtr subscription;
    std::vector<subscriptiondownloader::SubscriptionLoadState> states;
    SubscriptionReceivingResult result;
    std::vector<MediaItemPtr> media;
};

/// What the core reported of one link.
struct SingleReport
{
    SingleMediaReceivingResult info{};
    SingleMediaReceivingResult result{};
    MediaItemPtr item;
};

/// What the core answered to a request to fetch an item again.
struct RefetchReport
{
    SingleMediaReceivingResult result{};
    MediaItemPtr item;
};

/// What is done with a core that has been made, with its account, before its load begins.
using BeforeLoad = std::function<void(ApplicationContext&)>;

/// An application context on the library in `folder`, loaded; its load result in `result`.
std::shared_ptr<ApplicationContext>
openLibrary(const std::filesystem::path& folder, webengine::WebEngineView& view,
            ApplicationContextLoadingResult& result, const std::string& settingsLocation = {},
            bool makeMissingFolder = true, std::optional<ApplicationContextSettings::SlowAnswerFloor> slowFloor = {},
            const BeforeLoad& beforeLoad = {});

inline constexpr char childLibraryVariable[] = "PELMORA_CHILD_LIBRARY";
inline constexpr char childAccountVariable[] = "PELMORA_CHILD_ACCOUNT";

/// The command that runs this test program as a child, the case `name` of the suite `Child`, on the library in
/// `folder` and the account `account`.
support::Command childRun(const std::string& name, const std::filesystem::path& folder, const std::string& account);
/// The command that runs this test program as a child that subscribes to `account` in the library in `folder`, or
/// runs that subscription again, until it is killed.
support::Command killedChild(const std::filesystem::path& folder, const std::string& account);

/// A host of the sandbox whose name leads to ::1, where nothing listens: every request for its files meets no answer,
/// at once. A port of the media host would do as much, but media on any port but 443 is refused before it is asked.
inline constexpr char deadMediaHost[] = "six.test";

/// Callbacks that collect the reports of one run, and give them to `answer` once it has finished.
SubscriptionReceiverCallbacks collect(Answer<RunReport> answer);

/// The downloader core over the real web engine, the real HTTP client and the stand-in site, saving into a folder that
/// lives as long as the test.
class CoreFixture : public testing::Test, protected site::SampleWorld
{
protected:
    ~CoreFixture() override;

    /// Starts the program anew on the same output folder, and loads the library.
    ApplicationContextLoadingResult start(const std::string& settingsLocation = {}, const BeforeLoad& beforeLoad = {});
    /// As the application quits.
    void shutDown();

    SingleReport fetch(const std::string& link);
    /// Starts the request for the link; its final report arrives in the answer.
    Answer<SingleReport> startFetch(const std::string& link);
    /// Asks for the item's files again, and returns the answer to wait for.
    Answer<RefetchReport> startRefetch(const SubscriptionPtr& subscription, const MediaItemPtr& item);
    /// The subscription's item whose file is the first of `files` that is no cover: a post's video, or its first photo.
    MediaItemPtr itemOf(const SubscriptionPtr& subscription, const site::FileSet& files) const;
    /// Starts a run and returns its controller; the report arrives in `run`.
    std::shared_ptr<Controller> startUpdate(const SubscriptionPtr& subscription, Answer<RunReport> run);
    /// `subscribe`, `subscribeImported` and `update` wait for the run's end for as long as it keeps asking the site,
    /// since a run over hundreds of posts takes many times as long on a loaded machine as on an idle one. They throw
    /// once the site has been asked nothing for as long as `support::patience`.
    RunReport subscribe(const SubscriptionInfo& info, const DownloadSettings& settings = {});
    std::shared_ptr<Controller> startSubscribe(const SubscriptionInfo& info, Answer<RunReport> run);
    /// With the record's own settings, date and attributes.
    RunReport subscribeImported(const ImportedSubscription& imported);
    RunReport update(const SubscriptionPtr& subscription);
    /// The subscription of that name in the library; throws if there is none.
    SubscriptionPtr subscription(const std::string& name) const;
    /// Logs the site's own user in, as the sign-in window would.
    void logIn();
    Answer<AuthorisationResult> startLogIn();
    static Answer<AuthorisationResult> startLogIn(ApplicationContext& context);

    /// How often the site has been asked for the file at that path.
    std::size_t asked(const std::string& path) const;
    /// The media files that have been requested from the site so far.
    std::size_t mediaRequestCount() const;
    /// The paths of `expected` that are missing below the output folder or have other bytes.
    std::vector<std::string> missingFiles(const site::FileSet& expected) const;
    /// The paths of `expected` that stand below the output folder with other bytes.
    std::vector<std::string> damagedFiles(const site::FileSet& expected) const;
    /// Runs the sqlite3 tool on the library's database; the core must be shut down.
    std::string sql(const std::string& statement) const;

    static SubscriptionInfo account(const std::string& name);
    static SubscriptionInfo hashtag(const std::string& name);
    static SubscriptionInfo track(const site::Track& track);

    const std::filesystem::path m_output = makeOutputFolder();

    /// What the next `start` does when the output folder is missing.
    bool m_makeMissingFolder = true;
    /// The pace below which the next `start` cuts a media file's body; unset keeps the real one.
    std::optional<ApplicationContextSettings::SlowAnswerFloor> m_slowAnswerFloor;
    std::unique_ptr<webengine::WebEngineView> m_view;
    std::shared_ptr<ApplicationContext> m_context;

private:
    static std::filesystem::path makeOutputFolder();
    RunReport awaitRun(const Answer<RunReport>& run) const;
};

} // namespace corvane::dravelin
