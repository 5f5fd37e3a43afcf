#pragma once

#include "CoreSupport.h"
#include "files/SavingFolders.h"

#include <corvane/downloader/ApplicationContext.h>

#include <shared_mutex>

namespace corvane::http {
class HttpConnectionSettings;
}

namespace corvane::tiktokreceiver {
class Core;
}

namespace corvane::dravelin {

class ApplicationSettingsLoader;
class Database;
class LibraryLock;
class DownloadManager;
class MediaWithoutWatermarkManager;
class SingleMediaManager;
class SingleMediaReceiver;
class SubscriptionReceiversModerator;
class SubscriptionsManager;
class WatermarkRemover;

/// Owns the parts of the core and lets them find each other. Any thread may call the accessors.
class ApplicationContextImpl : public ApplicationContext, public std::enable_shared_from_this<ApplicationContextImpl>
{
public:
    ApplicationContextImpl(ApplicationContextSettings settings, webengine::WebEngineView& view,
                           WatermarkRemoverMasks masks);
    ~ApplicationContextImpl() override;

    using ApplicationContext::shutdown;
    void shutdown(std::chrono::milliseconds patience) override;
    std::shared_ptr<Controller> load(LoadingCallback callback) override;
    bool libraryInPlace() const override;

    std::vector<SubscriptionPtr> subscriptions() const override;
    std::shared_ptr<Controller> subscribe(const ImportedSubscription& info,
                                          SubscriptionReceiverCallbacks callbacks) override;
    std::shared_ptr<Controller> subscribe(const SubscriptionInfo& info, DownloadSettings settings,
                                          SubscriptionReceiverCallbacks callbacks) override;
    std::shared_ptr<Controller> update(const SubscriptionPtr& subscription,
                                       SubscriptionReceiverCallbacks callbacks) override;
    std::shared_ptr<Controller> fetchAgain(const SubscriptionPtr& subscription, const MediaItemPtr& item,
                                           SingleMediaCallback onResult) override;
    void remove(const SubscriptionPtr& subscription) override;
    void remove(const std::vector<SubscriptionPtr>& subscriptions) override;
    void stop(std::vector<std::shared_ptr<Controller>> runs) override;
    void setMissingAttributes(const std::string& key,
                              const std::vector<std::pair<SubscriptionPtr, std::string>>& values) override;
    void setReceivingLimits(const ReceivingLimits& limits) override;
    ImportExportResult importStacks(const std::string& path, ImportedSubscriptions& subscriptions,
                                    std::optional<ImportProblem>& problem, std::stop_token stop) const override;
    std::vector<SubscriptionPtr> addImported(const ImportedSubscriptions& records,
                                             const ImportProgress& proceed) override;
    ImportExportResult exportStacks(const std::string& path) const override;

    std::shared_ptr<Controller> getSingleMedia(std::string link, SingleMediaCallback onInfo,
                                               SingleMediaCallback onMedia) override;
    bool receivesSingleMedia() const override;
    std::vector<MediaItemPtr> singleMedias() const override;
    void removeAllSingleMedia() override;

    std::shared_ptr<Controller> removeWatermark(std::string filePath, WatermarkRemovingCallback callback) override;
    std::vector<MediaItemPtr> mediaWithoutWatermark() const override;
    void removeAllMediaWithoutWatermark() override;

    std::string subscriptionFolder(const SubscriptionPtr& subscription, MediaSourceType source) const override;
    std::string singleMediaFolder() const override;
    std::string mediaWithoutWatermarkFolder() const override;

    std::shared_ptr<Controller> search(std::string query, SearchCallback callback) override;
    void setProxySettings(const http::HttpProxySettings& settings) override;
    void initAccount(std::string name, std::string avatarUrl, std::unique_ptr<webengine::CookiesStorer> storer,
                     AccountCallbacks callbacks) override;
    std::shared_ptr<Controller> logIn(std::unique_ptr<webengine::CookiesStorer> storer,
                                      AuthorisationCallback callback) override;
    void logOut() override;

    const std::shared_ptr<AsyncContext>& asyncContext() const { return m_asyncContext; }
    tiktokreceiver::Core& core() const { return *m_core; }
    DownloadManager& downloadManager() const { return *m_downloadManager; }
    SavingFolders& savingFolders() { return m_savingFolders; }
    const SavingFolders& savingFolders() const { return m_savingFolders; }
    /// The output folder, without a closing slash.
    const std::string& savingDirectory() const { return m_savingDirectory; }
    ReceivingLimits receivingLimits() const;

    /// Null until the library has loaded, and after the shutdown.
    std::shared_ptr<SubscriptionReceiversModerator> loadedModerator() const;

    // These throw `std::runtime_error` unless the context is loaded.

    std::shared_ptr<Database> database() const;
    std::shared_ptr<SubscriptionReceiversModerator> moderator() const;
    std::shared_ptr<SingleMediaManager> singleMediaManager() const;
    std::shared_ptr<MediaWithoutWatermarkManager> withoutWatermarkManager() const;

private:
    /// What exists from a successful load to the shutdown: all of it, or nothing.
    struct Library
    {
        std::shared_ptr<Database> database;
        std::shared_ptr<SubscriptionsManager> subscriptionsManager;
        std::shared_ptr<SingleMediaManager> singleMediaManager;
        std::shared_ptr<MediaWithoutWatermarkManager> withoutWatermarkManager;
        std::shared_ptr<SingleMediaReceiver> singleMediaReceiver;
        std::shared_ptr<WatermarkRemover> watermarkRemover;
        std::shared_ptr<SubscriptionReceiversModerator> moderator;
    };

    Library library() const;
    ApplicationContextLoadingResult loadLibrary();
    /// Makes the folder if allowed and takes its lock; the reason why it cannot hold the library otherwise.
    std::optional<ApplicationContextLoadingResult> prepareOutputFolder();
    void loadDatabase(Library& library);
    std::shared_ptr<Controller> startSubscription(const SubscriptionPtr& subscription,
                                                  SubscriptionReceiverCallbacks callbacks);
    /// Runs a deletion whose failure is only logged, since the user's list is empty already.
    void deleteRows(const char* operation, const std::function<void(Database&)>& deletion) const;

    const ApplicationContextSettings m_settings;
    const std::string m_savingDirectory;
    const WatermarkRemoverMasks m_masks;
    const Logger m_log = coreLogger("ApplicationContextImpl");

    /// Before everything that holds one of its executors, so that it is destroyed after them.
    const std::shared_ptr<AsyncContext> m_asyncContext;
    const std::shared_ptr<http::HttpConnectionSettings> m_connectionSettings;
    const std::shared_ptr<tiktokreceiver::Core> m_core;
    const std::shared_ptr<ApplicationSettingsLoader> m_settingsLoader;
    const std::shared_ptr<DownloadManager> m_downloadManager;
    SavingFolders m_savingFolders;

    /// Never held while another object is called.
    mutable std::shared_mutex m_mutex;
    Library m_library;
    /// Taken by the first load that gets it, and kept to the shutdown, so that a damaged library may be backed up.
    std::shared_ptr<LibraryLock> m_folderLock;
    /// The output folder and the database, as the file system knows them; empty until a load has succeeded.
    std::vector<std::pair<std::uintmax_t, std::uintmax_t>> m_libraryIdentity;
    ReceivingLimits m_receivingLimits;
    bool m_shutDown = false;
};

} // namespace corvane::dravelin
