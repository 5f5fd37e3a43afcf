#pragma once

#include <corvane/downloader/ApplicationContextSettings.h>
#include <corvane/downloader/Callbacks.h>
#include <corvane/downloader/ReceivingLimits.h>
#include <corvane/downloader/SubscriptionInfo.h>
#include <corvane/http/context/HttpProxySettings.h>
#include <corvane/runtime/Controller.h>
#include <corvane/tiktok/receiver/Account.h>
#include <corvane/watermark/WatermarkRemoverMasks.h>

#include <chrono>
#include <functional>
#include <stop_token>
#include <string>
#include <utility>
#include <vector>

namespace corvane::webengine {
class WebEngineView;
}

namespace corvane::dravelin {

using tiktokreceiver::AccountCallbacks;
using tiktokwatermarkremover::WatermarkRemoverMasks;

/// The downloader core: the library in one output folder, and everything that adds to it.
///
/// Call it from the GUI thread: `create`, `load`, then whatever is needed, and `shutdown` before letting go. Until
/// `load` has succeeded, and after `shutdown`, what needs the library throws `std::runtime_error`, unless said
/// otherwise.
///
/// A long operation returns its controller, never an empty one, and answers on a thread of the core. Its `stop`
/// returns at once, and the operation answers `Cancelled` when the file in flight has been saved. Never wait for a
/// controller on the GUI thread, which the web view needs.
class ApplicationContext
{
public:
    /// `view` must outlive the context's `shutdown`.
    static std::shared_ptr<ApplicationContext>
    create(ApplicationContextSettings settings, webengine::WebEngineView& view, const WatermarkRemoverMasks& masks);

    ApplicationContext(const ApplicationContext&) = delete;
    ApplicationContext& operator=(const ApplicationContext&) = delete;
    virtual ~ApplicationContext() = default;

    /// Aborts all work, stalled downloads included, and hands the database to a thread of its own, which closes it
    /// and then lets the output folder go: closing writes the journal back into the file and waits for the disk. A
    /// later load waits for that; whoever moves the folder waits with `waitForClosedLibraries`. No callback runs
    /// afterwards, and unfinished operations may never answer. May be called again.
    ///
    /// The tasks of the core that are running are waited for `patience` at most: one that waits for the disk, such
    /// as the making of the library, may never end. Its end is then awaited on a thread of its own, and its own
    /// callback may still come, should the disk answer.
    virtual void shutdown(std::chrono::milliseconds patience) = 0;
    /// The same, with the patience of `runningTasksLimit`.
    void shutdown() { shutdown(runningTasksLimit); }
    static constexpr std::chrono::milliseconds runningTasksLimit = std::chrono::seconds(2);
    /// Waits up to `limit` for the libraries of the contexts shut down so far to be closed; false if one is not by
    /// then. The end of the program waits `closingLimit` at most.
    static bool waitForClosedLibraries(std::chrono::milliseconds limit);
    static constexpr std::chrono::milliseconds closingLimit = std::chrono::seconds(2);

    /// Fetches the remote settings, takes the folder's `LibraryLock`, opens the database (making the folder, if the
    /// settings allow it, and the file if need be) and reads the library. Answers once; a load that is stopped before
    /// the database is opened does not answer. A failure leaves every file as it was, and the lock held once taken.
    virtual std::shared_ptr<Controller> load(LoadingCallback callback) = 0;
    /// Whether the output folder and its database are still the ones that `load` opened: neither gone, nor moved, nor
    /// replaced. While they are not, nothing is saved, since it would split the library. False before a load.
    virtual bool libraryInPlace() const = 0;
    /// The longest output folder, in bytes once symbolic links are resolved, that can hold a library, and beside it
    /// the application's own database of that name, if any, with their journals.
    static std::size_t maxOutputFolderLength(std::string_view companionDatabaseName = {});
    /// The path of the library's journal in `folder` that keeps `load` from opening it: one that is not a plain file
    /// (a link, a folder) or that cannot be read and written. Empty where each is a file that can, or is not there.
    static std::string libraryJournalAtFault(const std::string& folder);
    /// The folder inside a folder of downloads where their covers go, which each download makes with it.
    static std::string coverFolder(const std::string& folder);

    // Subscriptions. Their runs take turns, with a random wait between two.

    /// Empty before `load` has succeeded.
    virtual std::vector<SubscriptionPtr> subscriptions() const = 0;
    /// Makes a subscription with the record's own settings, date and attributes and starts its first run, whose first
    /// report brings the subscription. Throws `std::runtime_error` unless the record `isValid`.
    virtual std::shared_ptr<Controller> subscribe(const ImportedSubscription& info,
                                                  SubscriptionReceiverCallbacks callbacks) = 0;
    /// The same for a new subscription: only the type, the name and the id of `info` are used.
    virtual std::shared_ptr<Controller> subscribe(const SubscriptionInfo& info, DownloadSettings settings,
                                                  SubscriptionReceiverCallbacks callbacks) = 0;
    /// Starts a run, which downloads what the subscription does not have yet. Throws `std::runtime_error` while its
    /// `settingsUnreadable`.
    virtual std::shared_ptr<Controller> update(const SubscriptionPtr& subscription,
                                               SubscriptionReceiverCallbacks callbacks) = 0;
    /// Fetches again, into the place where they were saved, the files of one of the subscription's saved posts that
    /// are gone or have another size than when they were saved: the user asks for them, where an update leaves such
    /// files alone. `onResult` gets the result with the item, whose files are whole then, or else as they were. The
    /// subscription's runs pass the item over meanwhile. Throws `std::runtime_error` for an item that is not one of
    /// the subscription's complete posts, or that is being fetched again already.
    virtual std::shared_ptr<Controller> fetchAgain(const SubscriptionPtr& subscription, const MediaItemPtr& item,
                                                   SingleMediaCallback onResult) = 0;
    /// Deletes the subscription's records, but no file, and ends its runs: one in line gives up its turn, one under
    /// way stops at its next step, and none begins. The records go on a thread of the core's, before the library
    /// closes; the subscription leaves the list at once.
    virtual void remove(const SubscriptionPtr& subscription) = 0;
    /// The same for many, whose records go in one transaction.
    virtual void remove(const std::vector<SubscriptionPtr>& subscriptions) = 0;
    /// Stops these runs, in this order, on a thread of the core's: a stop costs its caller some microseconds, which
    /// for a pause of 100,000 runs held the window for a quarter of a second.
    virtual void stop(std::vector<std::shared_ptr<Controller>> runs) = 0;
    /// Gives each subscription its value for `key` where it has none yet, at once, and writes those that took one to
    /// the library on a thread of the core's, before the library closes: as the values that a library from before the
    /// key stands in for, for every subscription at its first start.
    virtual void setMissingAttributes(const std::string& key,
                                      const std::vector<std::pair<SubscriptionPtr, std::string>>& values) = 0;
    /// Takes effect at once, and may be called before `load`.
    virtual void setReceivingLimits(const ReceivingLimits& limits) = 0;

    /// Reads an exported file without subscribing to anything. On failure `subscriptions` stays as it was, and
    /// `problem` tells why where it can: a file that is empty or no text or JSON, or a value far beyond any that the
    /// service gives, which fails the whole file.
    /// It fails as soon as `stop` is requested, even while the file is on a share whose reads never end: the read
    /// goes on alone and is thrown away. Any thread may call it.
    virtual ImportExportResult importStacks(const std::string& path, ImportedSubscriptions& subscriptions,
                                            std::optional<ImportProblem>& problem, std::stop_token stop = {}) const = 0;
    /// Adds subscriptions made of `records` to the library, all in one transaction, and lists them in the same order.
    /// Their runs do not start. Nothing is added when `proceed` stops it (the list is empty then) or when the
    /// database refuses (it throws `std::runtime_error` then), and it throws before writing anything if a record is
    /// not `isValid`. Any thread may call it; it blocks for as long as the writing takes.
    virtual std::vector<SubscriptionPtr> addImported(const ImportedSubscriptions& records,
                                                     const ImportProgress& proceed) = 0;
    /// On failure an existing file stays as it was.
    virtual ImportExportResult exportStacks(const std::string& path) const = 0;
    /// The path of the unfinished file that an export writes before it takes the place of its file.
    using UnfinishedFile = std::function<void(const std::string& path)>;
    /// Writes `subscriptions`, as `exportStacks` writes the library's, with no need of a context: it builds the file
    /// and waits for the disk, for as long as that takes. Any thread may call it. `unfinished` is told the file that
    /// it writes first, before it makes it: one that the program's end gives up on leaves that file behind.
    static ImportExportResult exportStacks(const std::string& path, const std::vector<SubscriptionPtr>& subscriptions,
                                           const UnfinishedFile& unfinished = {});

    // Single posts.

    /// Saves the video behind a link. `onInfo` gets either a failure, which ends the request, or `Succeeded` with an
    /// item that describes the post; then `onMedia` gets the final result with the library's own item.
    /// Throws `std::runtime_error` while another link is being received (`receivesSingleMedia`). A link whose file
    /// comes too slowly, or that has been stopped while its file is on its way, lets the next one come: it goes on
    /// behind that one, and its `onMedia` comes later.
    virtual std::shared_ptr<Controller> getSingleMedia(std::string link, SingleMediaCallback onInfo,
                                                       SingleMediaCallback onMedia) = 0;
    /// Whether a link is being received that keeps the next one waiting.
    virtual bool receivesSingleMedia() const = 0;
    /// The complete items.
    virtual std::vector<MediaItemPtr> singleMedias() const = 0;
    /// Deletes records, but no file.
    virtual void removeAllSingleMedia() = 0;

    // Watermark-free copies.

    /// Makes a copy of any video file. Answers exactly once, also when stopped or shut down; on success with the item
    /// that it has added to `mediaWithoutWatermark`.
    virtual std::shared_ptr<Controller> removeWatermark(std::string filePath, WatermarkRemovingCallback callback) = 0;
    virtual std::vector<MediaItemPtr> mediaWithoutWatermark() const = 0;
    /// Deletes records, but no file.
    virtual void removeAllMediaWithoutWatermark() = 0;

    // Absolute folders, which need not exist yet. These work at any time.

    /// Empty without a subscription.
    virtual std::string subscriptionFolder(const SubscriptionPtr& subscription, MediaSourceType source) const = 0;
    virtual std::string singleMediaFolder() const = 0;
    virtual std::string mediaWithoutWatermarkFolder() const = 0;

    // The service. All of it works before `load` too.

    /// Looks for accounts, hashtags and tracks. An error may come with the hits of the kinds that did not fail.
    /// A stopped search gives `tiktokreceiver::Error::Cancelled`.
    virtual std::shared_ptr<Controller> search(std::string query, SearchCallback callback) = 0;

    /// Applies to the core's requests and downloads from now on. The web view follows Qt's application proxy instead.
    virtual void setProxySettings(const http::HttpProxySettings& settings) = 0;

    /// Installs the stored account, which may be logged out. `logIn` and `logOut` need this first.
    virtual void initAccount(std::string name, std::string avatarUrl, std::unique_ptr<webengine::CookiesStorer> storer,
                             AccountCallbacks callbacks) = 0;
    /// Logs in with the cookies that the sign-in window collected. A running subscription is stopped first, and the
    /// waiting ones go on afterwards; before the library has loaded none runs. A log-in that fails leaves nobody
    /// logged in who was not before.
    virtual std::shared_ptr<Controller> logIn(std::unique_ptr<webengine::CookiesStorer> storer,
                                              AuthorisationCallback callback) = 0;
    virtual void logOut() = 0;

protected:
    ApplicationContext() = default;
};

} // namespace corvane::dravelin
