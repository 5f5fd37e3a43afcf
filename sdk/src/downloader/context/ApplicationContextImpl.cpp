#include "context/ApplicationContextImpl.h"

#include "context/ApplicationSettingsLoader.h"
#include "context/Authorisation.h"
#include "context/LibraryCloser.h"
#include "context/SearchResults.h"
#include "database/Database.h"
#include "database/LibraryFault.h"
#include "files/DownloadManager.h"
#include "files/FilesystemHelper.h"
#include "media/MediaWithoutWatermarkManager.h"
#include "media/SingleMediaManager.h"
#include "receivers/ItemRefetch.h"
#include "receivers/SingleMediaReceiver.h"
#include "receivers/SubscriptionReceiver.h"
#include "receivers/SubscriptionReceiversModerator.h"
#include "subscriptions/StacksFile.h"
#include "subscriptions/SubscriptionsManager.h"
#include "watermark/WatermarkRemover.h"

#include <corvane/downloader/LibraryLock.h>
#include <corvane/downloader/Utils.h>
#include <corvane/http/context/AsyncContextBinder.h>
#include <corvane/http/context/HttpConnectionSettings.h>
#include <corvane/http/download/DownloadManager.h>
#include <corvane/runtime/WorkWithin.h>
#include <corvane/sqlite/Connection.h>
#include <corvane/tiktok/receiver/Core.h>
#include <corvane/utils/Filesystem.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

namespace corvane::dravelin {
namespace {

using namespace std::chrono_literals;
using LoadingResult = ApplicationContextLoadingResult;

constexpr char databaseFileName[] = "data.sqlite";
/// The longest name that SQLite gives a journal of the database.
constexpr std::string_view longestJournalName = "/data.sqlite-journal";
/// What the path of any other database's longest journal adds to the folder beside its name.
constexpr std::string_view journalAddition = "/-journal";

using Identity = std::vector<std::pair<std::uintmax_t, std::uintmax_t>>;

/// The device and inode of each path; empty if one of them is missing.
Identity identityOf(std::initializer_list<std::string> paths)
{
    Identity identity;
    for (const std::string& path : paths) {
        struct stat status = {};
        if (stat(path.c_str(), &status) != 0)
            return {};
        identity.emplace_back(status.st_dev, status.st_ino);
    }
    return identity;
}

/// The folder's length as SQLite measures it, with symbolic links resolved as far as the folder exists.
std::size_t resolvedLength(const std::string& folder)
{
    std::error_code error;
    const std::filesystem::path resolved = std::filesystem::weakly_canonical(folder, error);
    return error ? folder.size() : resolved.string().size();
}

LoadingResult resultOf(LibraryFault::Kind fault)
{
    using enum LibraryFault::Kind;
    switch (fault) {
    case InUse:
        return LoadingResult::DatabaseInUseError;
    case NotWritable:
        return LoadingResult::OutputFolderNotWritableError;
    case Damaged:
        return LoadingResult::DatabaseDamagedError;
    case NotALibrary:
        return LoadingResult::NotALibraryError;
    case JournalNotAFile:
        return LoadingResult::LibraryJournalNotAFileError;
    case JournalNotWritable:
        return LoadingResult::LibraryJournalNotWritableError;
    case LinkLeadingOut:
        return LoadingResult::LibraryLinkLeadingOutError;
    case DiskFull:
        return LoadingResult::OutputFolderFullError;
    }
    return LoadingResult::DatabaseCreationError;
}

std::string withoutClosingSlashes(const std::string& path)
{
    return path.substr(0, path.find_last_not_of('/') + 1);
}

/// Aborts the work of `context` on a thread of its own, and waits up to `patience` for the tasks that are running to
/// end; false if one has not ended by then. The thread holds a count of the context, which must not be the last one
/// left after an abort in time: the context would then go on that thread while the end goes on, or the exit.
bool abortWithin(std::shared_ptr<AsyncContext> context, std::chrono::milliseconds patience)
{
    return runWithin([context = std::move(context)] { context->abort(); }, patience);
}

/// A shared or a plain pointer.
template <typename Pointer>
Pointer required(Pointer part, const char* complaint)
{
    if (!part)
        throw std::runtime_error(std::string("ApplicationContextImpl::") + complaint);
    return part;
}

/// The HTTP context of the core, with the floor of the settings: before the downloads copy it.
const http::HttpApplicationContext& httpContextOf(AsyncContext& async, const ApplicationContextSettings& settings)
{
    http::HttpApplicationContext& context = async.getHttpContext();
    if (const auto floor = settings.slowAnswerFloor) {
        context.settings()->slowBytes = floor->bytes;
        context.settings()->slowWindow = floor->window;
    }
    return context;
}

} // namespace

std::shared_ptr<ApplicationContext> ApplicationContext::create(ApplicationContextSettings settings,
                                                               webengine::WebEngineView& view,
                                                               const WatermarkRemoverMasks& masks)
{
    // The core's own threads lock the context now and then, and cannot wait for themselves. So the caller gets a count
    // of its own, whose end shuts the context down if he has not.
    auto context = std::make_shared<ApplicationContextImpl>(std::move(settings), view, masks);
    ApplicationContext* const handle = context.get();
    return {handle, [context](ApplicationContext*) mutable { std::exchange(context, nullptr)->shutdown(); }};
}

std::size_t ApplicationContext::maxOutputFolderLength(std::string_view companionDatabaseName)
{
    const std::size_t companionJournal =
        companionDatabaseName.empty() ? 0 : companionDatabaseName.size() + journalAddition.size();
    return sqlite::Connection::maxPathLength() - std::max(longestJournalName.size(), companionJournal);
}

std::string ApplicationContext::coverFolder(const std::string& folder)
{
    return FilesystemHelper::coverFolder(folder);
}

std::string ApplicationContext::libraryJournalAtFault(const std::string& folder)
{
    for (const char* const suffix : libraryJournalSuffixes) {
        const std::string journal = withoutClosingSlashes(folder) + "/" + databaseFileName + suffix;
        std::error_code error;
        const std::filesystem::file_status status = std::filesystem::symlink_status(journal, error);
        if (!std::filesystem::exists(status))
            continue;
        if (!std::filesystem::is_regular_file(status) || access(journal.c_str(), R_OK | W_OK) != 0)
            return journal;
    }
    return {};
}

ApplicationContextImpl::ApplicationContextImpl(ApplicationContextSettings settings, webengine::WebEngineView& view,
                                               WatermarkRemoverMasks masks)
    : m_settings(std::move(settings)),
      m_savingDirectory(withoutClosingSlashes(m_settings.workingDirectory)),
      m_masks(std::move(masks)),
      m_asyncContext(std::make_shared<AsyncContext>()),
      m_connectionSettings(m_asyncContext->getHttpContext().settings()),
      m_core(tiktokreceiver::Core::create(m_asyncContext, view, m_settings.webViewTimings)),
      m_settingsLoader(std::make_shared<ApplicationSettingsLoader>(m_settings.settingsLocation, m_asyncContext,
                                                                   m_settings.settingsRetryDelay,
                                                                   m_settings.settingsAttemptTimeout)),
      m_downloadManager(DownloadManager::create(
          m_asyncContext, httpContextOf(*m_asyncContext, m_settings),
          {.memory = m_settings.silentHostMemory, .startTimeout = m_settings.silentHostStartTimeout})),
      m_savingFolders([this] { return libraryInPlace(); })
{}

ApplicationContextImpl::~ApplicationContextImpl() = default;

void ApplicationContextImpl::shutdown(std::chrono::milliseconds patience)
{
    if (const std::lock_guard lock(m_mutex); std::exchange(m_shutDown, true))
        return;
    // A load that waits for an ended context's library to close must not hold up this end, which joins its thread.
    LibraryCloser::wake();

    // Let go before the library is handed to its closer: a copy held here to the end could be the last, and would
    // close the library on the caller's thread, the window's, which the disk may hold.
    if (const Library loaded = library(); loaded.database) {
        loaded.moderator->dispose();
        loaded.watermarkRemover->stop();
    }
    m_settingsLoader->cancel();
    std::shared_ptr<downloader::DownloadManager> downloads = m_downloadManager->stop();
    m_savingFolders.hold(nullptr);
    // Requests for pages cannot be cancelled, and a stalled one must not hold up the exit; nor may a task that waits
    // for the disk.
    if (!abortWithin(m_asyncContext, patience))
        m_log.warning("shutdown: a task of the core still waits, most likely for the disk: it ends on its own");
    m_core->finishWorkingSession();

    std::shared_ptr<Database> database;
    std::shared_ptr<LibraryLock> folderLock;
    {
        const std::lock_guard lock(m_mutex);
        database = std::exchange(m_library.database, nullptr);
        m_library = {};
        m_libraryIdentity.clear();
        folderLock = std::exchange(m_folderLock, nullptr);
    }
    // The folder stays held until its database has been written back. The downloads end first: one may be writing its
    // file into the folder, and a core made next on the folder writes there only after this release. Their network
    // operations run on the context's threads, which must outlive them.
    LibraryCloser::release([downloads = std::move(downloads), asyncContext = m_asyncContext,
                            database = std::move(database), folderLock = std::move(folderLock), log = m_log]() mutable {
        downloads.reset();
        asyncContext.reset();
        try {
            if (database)
                database->checkpointBeforeTheEnd();
        } catch (const std::exception& error) {
            log.warning("shutdown: the library's journal is written back as it closes: %1%", error.what());
        }
        database.reset();
        folderLock.reset();
    });
}

ImportExportResult ApplicationContext::exportStacks(const std::string& path,
                                                    const std::vector<SubscriptionPtr>& subscriptions,
                                                    const UnfinishedFile& unfinished)
{
    return writeStacksFile(path, subscriptions, unfinished);
}

bool ApplicationContext::waitForClosedLibraries(std::chrono::milliseconds limit)
{
    return LibraryCloser::waitForReleases(limit);
}

std::shared_ptr<Controller> ApplicationContextImpl::load(LoadingCallback callback)
{
    const auto controller = std::make_shared<Controller>();
    // Both steps run on the working strand, which ends before the context does.
    const auto onCoreInitialised = [this, controller, callback = std::move(callback),
                                    work = std::make_shared<EndWorkNotify>(controller->impl())](bool initialised) {
        if (!controller->impl()->isStopped())
            callback(initialised ? loadLibrary() : LoadingResult::CoreInitError);
    };

    m_log.info("loadImpl: start loading settings");
    m_settingsLoader->load([this, onCoreInitialised](std::string text) {
        m_log.info("loadImpl: settings loading finished");
        m_core->init(std::move(text), onCoreInitialised);
    });
    return controller;
}

/// A failure leaves the database closed, and the context free to try again.
LoadingResult ApplicationContextImpl::loadLibrary()
{
    if (library().database)
        return LoadingResult::DatabaseAlreadyExists;

    struct
    {
        const char* name;
        LoadingResult failure;
    } step{"createDatabase", LoadingResult::DatabaseCreationError};

    try {
        // A context that has ended may still be closing this very library.
        if (!LibraryCloser::waitForReleases(0ms)) {
            m_log.info("loadLibrary: waits for the library of an ended context to close");
            const auto shutDown = [this] {
                const std::shared_lock lock(m_mutex);
                return m_shutDown;
            };
            if (!LibraryCloser::waitForReleases(shutDown))
                return step.failure;
        }
        if (const std::optional<LoadingResult> refusal = prepareOutputFolder())
            return *refusal;
        Library loaded;
        const std::string databasePath = m_savingDirectory + "/" + databaseFileName;
        loaded.database = Database::create(databasePath);

        step = {"loadDatabase", LoadingResult::DatabaseLoadingError};
        loadDatabase(loaded);

        step = {"createSingleMediaReceiver", LoadingResult::SingleMediaReceiverCreationError};
        loaded.singleMediaReceiver = SingleMediaReceiver::create(weak_from_this());

        step = {"createWatermarkRemover", LoadingResult::WatermarkRemoverCreationError};
        loaded.watermarkRemover = std::make_shared<WatermarkRemover>(weak_from_this(), m_masks);
        m_savingFolders.hold(std::make_shared<const HeldFolder>(m_savingDirectory));

        // Last and under the lock: a moderator that exists must be disposed of, which only `shutdown` can do.
        step = {"createSubscriptionReceiversModerator", LoadingResult::SubscriptionReceiversModeratorCreationError};
        const std::lock_guard lock(m_mutex);
        if (m_shutDown)
            return step.failure;
        loaded.moderator = std::make_shared<SubscriptionReceiversModerator>(m_asyncContext, m_settings.intensityKey);
        m_library = std::move(loaded);
        m_libraryIdentity = identityOf({m_savingDirectory, databasePath});
        return LoadingResult::Success;
    } catch (const DatabaseVersionDowngradingException&) {
        return LoadingResult::DatabaseVersionDowngradingError;
    } catch (const LibraryFault& fault) {
        m_log.error("%1%: %2%", step.name, fault.what());
        return resultOf(fault.kind());
    } catch (...) {
        m_log.error("%1%: %2%", step.name, exceptionText());
        return step.failure;
    }
}

std::optional<LoadingResult> ApplicationContextImpl::prepareOutputFolder()
{
    const std::string& folder = m_savingDirectory;
    if (const std::size_t longest = maxOutputFolderLength(m_settings.companionDatabaseName);
        resolvedLength(folder) > longest) {
        m_log.error("the output folder is longer than %1% bytes: %2%", longest, folder);
        return LoadingResult::OutputFolderPathTooLongError;
    }
    std::error_code error;
    const std::filesystem::file_status status = std::filesystem::status(folder, error);
    if (error == std::errc::too_many_symbolic_link_levels) {
        m_log.error("the output folder is a loop of symbolic links: %1%", folder);
        return LoadingResult::OutputFolderLinkLoopError;
    }
    if (!std::filesystem::exists(status) &&
        std::filesystem::is_symlink(std::filesystem::symlink_status(folder, error))) {
        m_log.error("the output folder is a link to nothing: %1%", folder);
        return LoadingResult::OutputFolderLinkBrokenError;
    }
    if (!std::filesystem::exists(status)) {
        if (!m_settings.makeMissingFolder) {
            m_log.error("the output folder is missing: %1%", folder);
            return LoadingResult::OutputFolderMissingError;
        }
        if (!filesystem::createDirectories(folder))
            return LoadingResult::OutputFolderNotWritableError;
    } else if (!std::filesystem::is_directory(status)) {
        m_log.error("the output folder is no folder: %1%", folder);
        return LoadingResult::OutputFolderNotAFolderError;
    }

    const std::lock_guard lock(m_mutex);
    if (!m_folderLock)
        m_folderLock = LibraryLock::acquire(folder);
    if (!m_folderLock) {
        m_log.error("another copy of the program holds the library in %1%", folder);
        return LoadingResult::LibraryInUseError;
    }
    if (access(folder.c_str(), W_OK) != 0) {
        m_log.error("the output folder is not writable: %1%", folder);
        return LoadingResult::OutputFolderNotWritableError;
    }
    return std::nullopt;
}

bool ApplicationContextImpl::libraryInPlace() const
{
    Identity expected;
    {
        const std::shared_lock lock(m_mutex);
        expected = m_libraryIdentity;
    }
    return !expected.empty() && identityOf({m_savingDirectory, m_savingDirectory + "/" + databaseFileName}) == expected;
}

void ApplicationContextImpl::loadDatabase(Library& library)
{
    const Database& database = *library.database;
    const WeakContext self = weak_from_this();

    // One pass over the item rows serves both lists: the subscriptions' manager makes its rows as they come, and
    // the single posts' rows are kept for their own list.
    std::vector<DatabaseDownloadableMediaItemEntry> singleItems;
    library.subscriptionsManager = std::make_shared<SubscriptionsManager>(
        self, database.loadSubscriptions(), database.loadDownloadSettings(), database.countUnusableDownloadSettings(),
        [&](const MediaItemConsumer& subscriptionItem) {
            return database.loadMediaItems([&](const DatabaseDownloadableMediaItemEntry& entry) {
                if (entry.subscriptionDatabaseId)
                    subscriptionItem(entry);
                else
                    singleItems.push_back(entry);
            });
        });
    library.singleMediaManager = std::make_shared<SingleMediaManager>(self, std::move(singleItems));
    library.withoutWatermarkManager =
        std::make_shared<MediaWithoutWatermarkManager>(self, database.loadStorableMediaItems());
}

std::vector<SubscriptionPtr> ApplicationContextImpl::subscriptions() const
{
    const auto manager = library().subscriptionsManager;
    return manager ? manager->subscriptions() : std::vector<SubscriptionPtr>();
}

std::shared_ptr<Controller> ApplicationContextImpl::subscribe(const ImportedSubscription& info,
                                                              SubscriptionReceiverCallbacks callbacks)
{
    return startSubscription(SubscriptionImpl::createImported(weak_from_this(), info), std::move(callbacks));
}

std::shared_ptr<Controller> ApplicationContextImpl::subscribe(const SubscriptionInfo& info, DownloadSettings settings,
                                                              SubscriptionReceiverCallbacks callbacks)
{
    return startSubscription(SubscriptionImpl::create(weak_from_this(), info, std::move(settings)),
                             std::move(callbacks));
}

std::shared_ptr<Controller> ApplicationContextImpl::startSubscription(const SubscriptionPtr& subscription,
                                                                      SubscriptionReceiverCallbacks callbacks)
{
    m_log.info("subscribe: %1% '%2%'", utils::subscriptionTypeText(subscription->type()), subscription->name());
    return update(subscription, std::move(callbacks));
}

std::shared_ptr<Controller> ApplicationContextImpl::update(const SubscriptionPtr& subscription,
                                                           SubscriptionReceiverCallbacks callbacks)
{
    const auto manager = required(library().subscriptionsManager, "update: subscriptions manager is nullptr");
    const auto own =
        required(std::dynamic_pointer_cast<SubscriptionImpl>(subscription), "update: subscription is nullptr");

    if (own->settingsUnreadable())
        throw std::runtime_error("update: the settings of '" + own->name() + "' can't be read and must be set again");
    const auto receiver = SubscriptionReceiver::create(weak_from_this(), own, std::move(callbacks));
    // A removed subscription stays removed, and its run ends as a stopped one does.
    if (!own->isRemoved())
        manager->update(own);
    m_asyncContext->post([receiver] { receiver->receive(); });
    return std::make_shared<Controller>(receiver->controller());
}

std::shared_ptr<Controller> ApplicationContextImpl::fetchAgain(const SubscriptionPtr& subscription,
                                                               const MediaItemPtr& item, SingleMediaCallback onResult)
{
    required(library().subscriptionsManager, "fetchAgain: subscriptions manager is nullptr");
    return std::make_shared<Controller>(ItemRefetch::start(
        weak_from_this(), std::dynamic_pointer_cast<SubscriptionImpl>(subscription), item, std::move(onResult)));
}

void ApplicationContextImpl::remove(const SubscriptionPtr& subscription)
{
    remove(std::vector<SubscriptionPtr>{subscription});
}

void ApplicationContextImpl::remove(const std::vector<SubscriptionPtr>& subscriptions)
{
    const auto manager = required(library().subscriptionsManager, "remove: subscriptions manager is nullptr");
    std::vector<SubscriptionImpl*> owned;
    owned.reserve(subscriptions.size());
    for (const SubscriptionPtr& subscription : subscriptions)
        owned.push_back(
            required(dynamic_cast<SubscriptionImpl*>(subscription.get()), "remove: subscription is nullptr"));
    // Marked first: a run of one of them that has its turn now ends at once, and the list is then taken in one pass,
    // where a search for each of a Remove All of 100,000 held the window's thread.
    std::vector<DatabaseId> ids;
    for (SubscriptionImpl* own : owned) {
        if (own->isRemoved())
            continue;
        own->markRemoved();
        if (const auto id = own->databaseId())
            ids.push_back(*id);
    }
    manager->removeWhere([](const SubscriptionPtr& listed) {
        const auto* own = dynamic_cast<const SubscriptionImpl*>(listed.get());
        return own && own->isRemoved();
    });
    // Their runs in line give up their turns together, on the working strand: stopped one by one from the window,
    // those of a Remove All of 100,000 held it for a quarter of a second.
    m_asyncContext->post([moderator = std::weak_ptr(moderator())] {
        if (const auto held = moderator.lock())
            held->cancelRemoved();
    });
    if (ids.empty())
        return;
    // Thousands of rows, and a compaction of the file, take seconds: they go on the thread that closes libraries,
    // before this library's own close, so that the end of the context waits for them as it waits for its close.
    LibraryCloser::release([database = database(), ids = std::move(ids), log = m_log] {
        try {
            database->removeSubscriptions(ids);
        } catch (...) {
            log.error("remove: %1%", exceptionText());
        }
    });
}

void ApplicationContextImpl::stop(std::vector<std::shared_ptr<Controller>> runs)
{
    m_asyncContext->post([runs = std::move(runs)] {
        for (const std::shared_ptr<Controller>& run : runs)
            if (run)
                run->stop();
    });
}

void ApplicationContextImpl::setMissingAttributes(const std::string& key,
                                                  const std::vector<std::pair<SubscriptionPtr, std::string>>& values)
{
    std::vector<std::shared_ptr<SubscriptionImpl>> taken;
    for (const auto& [subscription, value] : values) {
        auto own = required(std::dynamic_pointer_cast<SubscriptionImpl>(subscription),
                            "setMissingAttributes: subscription is nullptr");
        if (own->takeMissingAttribute(key, value))
            taken.push_back(std::move(own));
    }
    if (taken.empty())
        return;
    // A row for each of 100,000 subscriptions takes seconds: they go where removals go, and the end of the context
    // waits for them as it waits for its close. Each writes what the subscription holds then, a later change of the
    // user's included. Not in one transaction: that would hold the library while each subscription's own write lock
    // is taken, the other way round from every other write of a subscription, which a run's write met in a deadlock.
    LibraryCloser::release([database = database(), taken = std::move(taken)] {
        for (const std::shared_ptr<SubscriptionImpl>& subscription : taken)
            subscription->writeTo(*database);
    });
}

void ApplicationContextImpl::setReceivingLimits(const ReceivingLimits& limits)
{
    const std::lock_guard lock(m_mutex);
    m_receivingLimits = limits;
}

ImportExportResult ApplicationContextImpl::importStacks(const std::string& path, ImportedSubscriptions& subscriptions,
                                                        std::optional<ImportProblem>& problem,
                                                        std::stop_token stop) const
{
    return readStacksFile(path, subscriptions, problem, std::move(stop));
}

std::vector<SubscriptionPtr> ApplicationContextImpl::addImported(const ImportedSubscriptions& records,
                                                                 const ImportProgress& proceed)
{
    const auto manager = required(library().subscriptionsManager, "addImported: subscriptions manager is nullptr");
    // Every record is made into a subscription before the first row is written: one that is refused stops it all.
    std::vector<SubscriptionImplPtr> made;
    std::vector<Database::SubscriptionRows> rows;
    made.reserve(records.size());
    rows.reserve(records.size());
    for (const ImportedSubscription& record : records) {
        made.push_back(SubscriptionImpl::createImported(weak_from_this(), record));
        rows.push_back(made.back()->rows(std::nullopt));
    }
    const auto ids = database()->writeSubscriptions(std::move(rows), proceed);
    if (!ids) {
        m_log.info("addImported: stopped, nothing of %1% subscriptions added", records.size());
        return {};
    }
    std::vector<SubscriptionPtr> added;
    added.reserve(made.size());
    for (std::size_t index = 0; index < made.size(); ++index) {
        made[index]->adoptDatabaseId((*ids)[index]);
        added.push_back(made[index]);
    }
    manager->add(added);
    m_log.info("addImported: %1% subscriptions added", added.size());
    return added;
}

ImportExportResult ApplicationContextImpl::exportStacks(const std::string& path) const
{
    const auto manager = required(library().subscriptionsManager, "exportStacks: subscriptions manager is nullptr");
    return writeStacksFile(path, manager->subscriptions());
}

std::shared_ptr<Controller> ApplicationContextImpl::getSingleMedia(std::string link, SingleMediaCallback onInfo,
                                                                   SingleMediaCallback onMedia)
{
    const auto receiver = required(library().singleMediaReceiver, "getSingleMedia: singleMediaReceiver is nullptr");
    return std::make_shared<Controller>(
        receiver->getSingleMedia(std::move(link), std::move(onInfo), std::move(onMedia)));
}

bool ApplicationContextImpl::receivesSingleMedia() const
{
    const auto receiver = library().singleMediaReceiver;
    return receiver && !receiver->takesLink();
}

std::vector<MediaItemPtr> ApplicationContextImpl::singleMedias() const
{
    return singleMediaManager()->mediaItems();
}

void ApplicationContextImpl::removeAllSingleMedia()
{
    required(library().singleMediaManager, "removeAllSingleMedia: singleMediaManager is nullptr")->removeAll();
    deleteRows("removeAllSingleMedia", &Database::removeAllSingleMediaItems);
}

std::shared_ptr<Controller> ApplicationContextImpl::removeWatermark(std::string filePath,
                                                                    WatermarkRemovingCallback callback)
{
    return required(library().watermarkRemover, "removeWatermark: watermarkRemover is nullptr")
        ->removeWatermark(filePath, std::move(callback));
}

std::vector<MediaItemPtr> ApplicationContextImpl::mediaWithoutWatermark() const
{
    return withoutWatermarkManager()->mediaItems();
}

void ApplicationContextImpl::removeAllMediaWithoutWatermark()
{
    required(library().withoutWatermarkManager,
             "removeAllMediaWithoutWatermark: mediaWithoutWatermarkManager is nullptr")
        ->removeAll();
    deleteRows("removeAllMediaWithoutWatermark", &Database::removeAllStorableMediaItems);
}

void ApplicationContextImpl::deleteRows(const char* operation, const std::function<void(Database&)>& deletion) const
try {
    deletion(*database());
} catch (...) {
    m_log.error("%1%: %2%", operation, exceptionText());
}

std::string ApplicationContextImpl::subscriptionFolder(const SubscriptionPtr& subscription,
                                                       MediaSourceType source) const
{
    return subscription ? m_savingDirectory + "/" + FilesystemHelper::downloadFolder(subscription, source) : "";
}

std::string ApplicationContextImpl::singleMediaFolder() const
{
    return m_savingDirectory + "/" + FilesystemHelper::singleMediaFolderName();
}

std::string ApplicationContextImpl::mediaWithoutWatermarkFolder() const
{
    return m_savingDirectory + "/" + FilesystemHelper::mediaWithoutWatermarkFolderName();
}

std::shared_ptr<Controller> ApplicationContextImpl::search(std::string query, SearchCallback callback)
{
    return m_core->search(std::move(query),
                          toReceiverSearchCallback(AsyncContextBinder(m_asyncContext, std::move(callback))));
}

void ApplicationContextImpl::setProxySettings(const http::HttpProxySettings& settings)
{
    m_connectionSettings->setProxy(settings);
}

void ApplicationContextImpl::initAccount(std::string name, std::string avatarUrl,
                                         std::unique_ptr<webengine::CookiesStorer> storer, AccountCallbacks callbacks)
{
    m_core->initAccount(std::move(name), std::move(avatarUrl), std::move(storer), std::move(callbacks));
}

std::shared_ptr<Controller> ApplicationContextImpl::logIn(std::unique_ptr<webengine::CookiesStorer> storer,
                                                          AuthorisationCallback callback)
{
    return std::make_shared<Controller>(
        Authorisation::start(shared_from_this(), std::move(storer), std::move(callback)));
}

void ApplicationContextImpl::logOut()
{
    m_core->logOut();
}

ReceivingLimits ApplicationContextImpl::receivingLimits() const
{
    const std::shared_lock lock(m_mutex);
    return m_receivingLimits;
}

ApplicationContextImpl::Library ApplicationContextImpl::library() const
{
    const std::shared_lock lock(m_mutex);
    return m_library;
}

std::shared_ptr<Database> ApplicationContextImpl::database() const
{
    return required(library().database, "database: database not created");
}

std::shared_ptr<SubscriptionReceiversModerator> ApplicationContextImpl::loadedModerator() const
{
    return library().moderator;
}

std::shared_ptr<SubscriptionReceiversModerator> ApplicationContextImpl::moderator() const
{
    return required(library().moderator, "moderator: moderator is nullptr");
}

std::shared_ptr<SingleMediaManager> ApplicationContextImpl::singleMediaManager() const
{
    return required(library().singleMediaManager, "singleMedias: single media manager is nullptr");
}

std::shared_ptr<MediaWithoutWatermarkManager> ApplicationContextImpl::withoutWatermarkManager() const
{
    return required(library().withoutWatermarkManager, "mediaWithoutWatermark: manager is nullptr");
}

} // namespace corvane::dravelin
