/*
 * Steers one library at a time through a state machine: settings build the core for an output
 * folder, the core loads, the stored stacks are listed, and timers then run due updates and check
 * that the folder is still there. The first run, a new output folder and a finished backup all go
 * through `onContextLoaded`, which takes the settings' core and starts the load unless the
 * onboarding is shown. Answers from other threads come back with the number of the load or look
 * that asked, and a stale number is ignored. The query field, the suggestions and a pasted link
 * share `m_searchQuery` and `m_storedSuggestion`, from which `startDownload` picks what to add.
 * Only a weak pointer to the core is kept here, so each use has to lock it and cope with its
 * absence.
 */
#include <Dravelin/main/Main.h>

#include <Base/core/ApplicationDatabase.h>
#include <Base/core/BlockingWork.h>
#include <Base/core/Dispatch.h>
#include <Base/core/SettingsWriter.h>
#include <Base/log/Log.h>
#include <Base/system/FileSystem.h>
#include <Dravelin/advertising/AdvertisingNotificationsManager.h>
#include <Dravelin/login/Login.h>
#include <Dravelin/main/LibraryOutcome.h>
#include <Dravelin/search/SearchFilters.h>
#include <Dravelin/search/SuggestionsList.h>
#include <Dravelin/settings/Settings.h>
#include <Dravelin/stacks/MediaStackListViewModel.h>
#include <Dravelin/stacks/StacksExport.h>
#include <Dravelin/stacks/StacksImport.h>
#include <Feedback/advertisement/Advertisement.h>
#include <Feedback/analytics/Analytics.h>
#include <Feedback/links/Links.h>
#include <Feedback/links/OpenLink.h>
#include <Gui/qml/ThemeFile.h>
#include <Mvvm/Dialog.h>
#include <Notification/Center.h>
#include <SubscriptionDownloader/QmlResources.h>
#include <corvane/downloader/ApplicationContext.h>
#include <corvane/downloader/Utils.h>

#include <QDir>
#include <QQuickImageProvider>

namespace Dravelin::ViewModel {
namespace {

using corvane::dravelin::ApplicationContextLoadingResult;
using corvane::dravelin::MediaSourceType;

constexpr char showOnboardingKey[] = "Settings/ShowOnboardingScreen";
// Holds the last migration of the stack order that has been done; a missing value reads as 0,
// which is below the version here, so the migration runs once.
constexpr char stackOrderMigrationKey[] = "Settings/MediaStackFilterMigrationVersion";
constexpr int stackOrderMigrationVersion = 1;

/// Every complete item of the library: the subscriptions' with their avatars, the single posts and the copies
/// without a watermark.
std::uint64_t libraryItemCount(const corvane::dravelin::ApplicationContext& context)
{
    std::uint64_t count = context.singleMedias().size() + context.mediaWithoutWatermark().size();
    for (const corvane::dravelin::SubscriptionPtr& subscription : context.subscriptions())
        count += subscription->downloadedMediaCount();
    return count;
}

// Takes the getter as a member pointer, so that the Help menu's pages share one test. Without a
// `Links` instance the answer is false, as it is for an empty address.
bool hasLink(QString (Feedback::Links::*link)() const)
{
    const Feedback::Links* links = Feedback::Links::instance();
    return links && !(links->*link)().isEmpty();
}

/// A typed name is an account unless it is marked as a hashtag.
QString withTypePrefix(const QString& query)
{
    return query.startsWith('#') || query.startsWith('@') ? query : '@' + query;
}

/// What the service's search is asked for: "#" and "@" tell the kind of source and are no part of its name.
QString searchedName(const QString& typed)
{
    return typed.startsWith('#') || typed.startsWith('@') ? typed.mid(1) : typed;
}

// An empty text stays empty instead of becoming a lone "@". Any other text is checked as the core
// gets it, prefixed and in lower case: "Cats" is checked as "@cats", "#Cats" as "#cats".
bool isValidTypedName(const QString& query)
{
    const QString prefixed = query.isEmpty() ? query : withTypePrefix(query);
    return corvane::dravelin::utils::isValidSubscriptionText(prefixed.toLower().toStdString());
}

bool isSingleMediaLink(const QString& text)
{
    return corvane::dravelin::utils::isSingleMediaLink(text.toStdString());
}

// Turns a chosen suggestion into what the core subscribes to. The sources are the feed alone; the
// user's search filters are not put in here but travel beside it, as the settings that
// `startDownload` passes to `addStack`.
corvane::dravelin::SubscriptionInfo subscriptionInfo(const Suggestion& suggestion)
{
    corvane::dravelin::SubscriptionInfo info;
    info.name = suggestion.result().title;
    info.id = suggestion.id();
    info.type = toSubscriptionType(suggestion.stackType());
    info.settings.sources = {MediaSourceType::Feed};
    return info;
}

corvane::dravelin::DownloadSettings onlySource(MediaSourceType source)
{
    corvane::dravelin::DownloadSettings settings;
    settings.sources = {source};
    return settings;
}

} // namespace

// The children take each other in their constructors: the adverts need the login, the stack list
// needs the settings and the filters, the import needs the stack list. Members are built in the
// order of their declaration in the class, so that order must keep each one after those it uses.
Main::Main(std::shared_ptr<corvane::http::HttpConnectionSettings> connectionSettings, AppUtils::MainServices services,
           const QString& stage, const QString& databaseNameInfix)
    : AppUtils::Qml::MainViewModelWithDefaultAppDb(services, stage),
      m_loginViewModel(QSharedPointer<Login>::create()),
      m_settingsViewModel(QSharedPointer<Settings>::create(std::move(connectionSettings), services.updateManager)),
      m_filtersViewModel(QSharedPointer<SearchFilters>::create()),
      m_advertisingNotificationsManager(std::make_unique<AdvertisingNotificationsManager>(m_loginViewModel)),
      m_suggestionsViewModel(std::make_unique<SuggestionsList>()),
      m_stackListViewModel(std::make_unique<MediaStackListViewModel>(m_settingsViewModel, m_filtersViewModel)),
      m_stacksImport(std::make_unique<StacksImport>(*m_stackListViewModel)),
      m_stacksExport(std::make_unique<StacksExport>()),
      m_databaseNameInfix(databaseNameInfix)
{
    m_settingsViewModel->setCompanionDatabaseName(appDatabaseName());
    // A plain pointer is enough: the settings member is declared before the advertising manager,
    // so it is destroyed after it.
    m_advertisingNotificationsManager->setAutoUpdateOn(
        [settings = m_settingsViewModel.get()] { return settings->autoUpdateType() != Settings::None; });
    connectChildren();
    m_updateTimer.start(updateIntervalMs);
    m_datesRefreshTimer.start(datesRefreshIntervalMs);
    // Only the interval is set here. The timer starts in `onStoredStacksListed`, once there is a
    // loaded library to look at, and `stopLoading` stops it.
    m_libraryCheckTimer.setInterval(libraryCheckIntervalMs);
}

// Ends the work from the outside in: the load and the listing, then the import that adds to the
// stack list, then the list itself. The settings are disconnected last, so that nothing they
// signal while they go down reaches the handlers here.
Main::~Main()
{
    // No waiting here: the settings shut the core down, which ends even a stalled download at once.
    stopLoading();
    m_stacksImport->abandon();
    m_stackListViewModel->clear();
    m_settingsViewModel->disconnect(this);
}

// May run again after a backup, so each step has to bear repeating. The settings are disconnected
// while they are restored, because their `outputFolderChanged` would start a load of its own; the
// one load is started by the direct call to `onContextLoaded`, and `connectSettings` follows it.
void Main::initialize()
{
    checkIcuDataFile();
    // A backup keeps its own state until the next load begins, so the window goes from
    // `BackupState` to `LoadingState` without showing the initial one between them.
    if (m_state != InitState && m_state != BackupState)
        setState(InitState);
    restoreSettings();
    m_settingsViewModel->disconnect(this);
    m_settingsViewModel->restore();
    onContextLoaded(m_state);
    connectSettings();
    m_advertisingNotificationsManager->start();
}

bool Main::startsHidden() const
{
    return m_settingsViewModel->startsInTray();
}

QQuickImageProvider* Main::bannerProvider() const
{
    return m_adReceiver.bannerProvider();
}

// The member has to change before `loadContext` is called, since that returns at once while the
// onboarding is shown. Showing the onboarding again stores the choice but stops no load.
void Main::setShowOnboarding(bool show)
{
    if (m_showOnboarding == show)
        return;
    m_showOnboarding = show;
    emit showOnboardingChanged();
    Base::SettingsWriter::setValue(showOnboardingKey, show);
    if (!show)
        loadContext();
}

bool Main::loading() const
{
    return m_state == InitState || m_state == LoadingState || m_state == MoveState || m_state == BackupState ||
           m_state == ResetState;
}

QString Main::typedQuery() const
{
    return m_searchQuery.trimmed();
}

// Decides in steps. An empty field or a running search gives no download; a chosen suggestion or a
// recognised link to a source always does. A bare name, such as "cats", needs to be valid, and
// either chosen as typed or left without a full search. What remains passes only as a link to a
// single post.
bool Main::downloadAvailable() const
{
    if (typedQuery().isEmpty() || m_suggestionsViewModel->searching())
        return false;
    const bool valid = isValidTypedName(typedQuery());
    if (m_suggestionsViewModel->hasSelectedSuggestion() || m_storedSuggestion)
        return true;
    // A search that failed leaves the typed name to stand on its own.
    if ((m_suggestionsViewModel->currentQuerySelected() || !m_suggestionsViewModel->allTypesAvailable()) && valid)
        return true;
    return isSingleMediaLink(typedQuery());
}

// Advanced settings apply to accounts only. The checks follow the precedence of `startDownload`:
// the suggestion first, then the stored link, then the typed text. So "@cats" has them, while
// "#cats" and a link to a post do not.
bool Main::advancedSettingsAvailable() const
{
    if (!downloadAvailable())
        return false;
    if (m_suggestionsViewModel->hasSelectedSuggestion())
        return m_suggestionsViewModel->selectedSuggestion().stackType() == StackTypeEnum::User;
    if (m_storedSuggestion)
        return m_storedSuggestion->type == corvane::dravelin::SubscriptionType::User;
    if (isSingleMediaLink(typedQuery()))
        return false;
    return !typedQuery().startsWith('#');
}

// Only writes the text. Unlike `updateSearchQuery`, it starts no search and leaves the suggestions
// and the stored link as they are.
void Main::setSearchQuery(const QString& query)
{
    if (m_searchQuery == query)
        return;
    m_searchQuery = query;
    emit searchQueryChanged();
}

bool Main::validate(const QString& query) const
{
    return isValidTypedName(query);
}

bool Main::validateSingleMediaUrl(const QString& query) const
{
    return isSingleMediaLink(query);
}

QString Main::addStackTypePrefix(const QString& query) const
{
    return withTypePrefix(query);
}

bool Main::addBySingleMediaUrl(const QString& url, const QString& inputSource)
{
    m_stackListViewModel->downloadSingleMedia(url);
    Feedback::Analytics::addEvent("SingleMedia", "Download", inputSource);
    return true;
}

void Main::addMyLiked(const QString& source)
{
    Base::SettingsWriter::setValue("Advertising/showDownloadLikedByMe", false);
    addOwnStack(MediaSourceType::Liked, source);
}

void Main::addMyFavorites(const QString& source)
{
    Base::SettingsWriter::setValue("Advertising/showDownloadMyFavorites", false);
    addOwnStack(MediaSourceType::Favorites, source);
}

void Main::addMyAccount(const QString& source)
{
    addOwnStack(MediaSourceType::Feed, source);
}

// Picks the source in a fixed order: the selected suggestion, the link recognised in the field, a
// link to a single post, and at last the typed name. A selected suggestion therefore wins over a
// stored link. The field, the filters and the suggestions are emptied afterwards, whichever way
// was taken.
void Main::startDownload()
{
    const corvane::dravelin::DownloadSettings settings = m_filtersViewModel->coreFilters();
    if (m_suggestionsViewModel->hasSelectedSuggestion() || m_storedSuggestion) {
        const corvane::dravelin::SubscriptionInfo info =
            m_suggestionsViewModel->hasSelectedSuggestion()
                ? subscriptionInfo(m_suggestionsViewModel->selectedSuggestion())
                : *m_storedSuggestion;
        m_stackListViewModel->addStack(info, "search-query-url", settings, /*showAddStack=*/false);
    } else if (isSingleMediaLink(typedQuery())) {
        m_stackListViewModel->downloadSingleMedia(typedQuery());
        Feedback::Analytics::addEvent("SingleMedia", "Download", "search query");
    } else {
        // The kind and the name go to the list apart: "#cats" becomes the name "cats" with the
        // type Hashtag, while "@cats" and "cats" both become "cats" with the type User.
        const bool hashtag = typedQuery().startsWith('#');
        QString name = typedQuery();
        if (name.startsWith('#') || name.startsWith('@'))
            name.remove(0, 1);
        m_stackListViewModel->addStackByName(name, hashtag ? StackTypeEnum::Hashtag : StackTypeEnum::User,
                                             "search-query-name", settings, /*showAddStack=*/false);
    }
    m_filtersViewModel->reset();
    m_suggestionsViewModel->clear();
    // Dropped without a signal of its own: `searchQueryChanged` below already leads to
    // `downloadAvailableChanged` and from there to `advancedSettingsAvailableChanged`.
    m_storedSuggestion.reset();
    m_searchQuery.clear();
    emit searchQueryChanged();
}

void Main::updateSearchQuery(const QString& typed, bool changedByUser)
{
    if (typed == m_searchQuery)
        return;
    // A text written by a choice in the pop-up must keep that choice, so only the user's own
    // typing clears the suggestions and the stored link.
    if (changedByUser) {
        m_suggestionsViewModel->clear();
        m_storedSuggestion.reset();
        // A typed name is looked up while the user types; a link needs no search. A paste brings blanks around a name
        // or a link, which no name or link holds; the field keeps them while the user types on.
        const QString query = typed.trimmed();
        const QString name = searchedName(query);
        // The order counts: `parseSearchQuery` also stores the link that it recognises, so the
        // call is more than a test. For "  #cats " the query is "#cats" and the name searched for
        // is "cats"; a lone "@" leaves an empty name, and nothing is parsed or searched.
        if (!name.isEmpty() && !parseSearchQuery(query) && !isSingleMediaLink(query))
            m_suggestionsViewModel->setQuery(name);
    }
    // The text is stored last, so signals sent above were answered with the old one. The signal
    // that follows makes the views ask again with the new text.
    m_searchQuery = typed;
    emit searchQueryChanged();
}

// Stores the source that a link names, or drops the stored one if the text is no such link, and
// tells which it was. The signal is sent in either case, even if nothing changed.
bool Main::parseSearchQuery(const QString& text)
{
    corvane::dravelin::SubscriptionInfo info;
    if (corvane::dravelin::utils::subscriptionInfoFromUrl(text.toStdString(), info))
        m_storedSuggestion = info;
    else
        m_storedSuggestion.reset();
    emit storedSuggestionChanged();
    return m_storedSuggestion.has_value();
}

QString Main::outputFolder() const
{
    return m_settingsViewModel->outputFolder();
}

QString Main::libraryJournal() const
{
    return m_folderCauses ? m_folderCauses->libraryJournal : QString();
}

// Empty as long as the causes are being looked for, so that the window never shows a message with
// gaps where a folder or a reason belongs.
LibraryMessage Main::stateMessage() const
{
    if (!m_folderCauses)
        return {};
    return LibraryOutcome::message(m_state, {.outputFolder = outputFolder(),
                                             .libraryJournal = m_folderCauses->libraryJournal,
                                             .maxOutputFolderLength = maxOutputFolderLength(),
                                             .outputFolderCause = m_folderCauses->outputFolderCause,
                                             .libraryJournalCause = m_folderCauses->libraryJournalCause});
}

// Asks the disk on a worker for what the message names, and keeps the answer only if no newer look
// has begun. The worker gets a copy of the folder's name and nothing of this object, which belongs
// to the GUI thread.
void Main::lookForMessageNames()
{
    // Counted up even for a state without a message, which makes an earlier look stale. If look 4
    // still runs for a failure and the retry's `LoadingState` makes the count 5, answer 4 is
    // dropped and cannot put old causes into the new state.
    const quint64 look = ++m_folderCausesLook;
    // A state without a message names nothing.
    if (LibraryOutcome::message(m_state, {}).isEmpty()) {
        // An empty value, not none: none means that the look has not ended.
        m_folderCauses = FolderCauses();
        return emit stateMessageChanged();
    }
    Base::BlockingWork::run([folder = outputFolder()] {
        const QString journal =
            QString::fromStdString(corvane::dravelin::ApplicationContext::libraryJournalAtFault(folder.toStdString()));
        return FolderCauses{
            .libraryJournal = journal,
            .outputFolderCause = Base::FileSystem::whyNotWritable(folder),
            .libraryJournalCause = journal.isEmpty() ? QString() : Base::FileSystem::whyNotReadableAndWritable(journal),
        };
    }).then(this, [this, look](const FolderCauses& causes) {
        if (look != m_folderCausesLook)
            return;
        m_folderCauses = causes;
        emit stateMessageChanged();
    });
}

// Depends on the name of the window's database, not on the folder now chosen, so it stays the same
// for the life of this object.
int Main::maxOutputFolderLength() const
{
    return int(corvane::dravelin::ApplicationContext::maxOutputFolderLength(appDatabaseName().toStdString()));
}

// The infix stands between two dots: "main" gives ".main.app.sqlite". The settings and the length
// limit get the same name, so a change here reaches both.
QString Main::appDatabaseName() const
{
    return QString(".%1.app.sqlite").arg(m_databaseNameInfix);
}

// Two states allow it: a damaged database and one that failed to load. `backupAndReset` asks here
// itself, so a call from any other state, or a second call during a backup, does nothing.
bool Main::backupAllowed() const
{
    return m_state == DatabaseDamaged || m_state == DatabaseLoadingFailed;
}

void Main::forgetBackupFolder()
{
    m_backupFolder.clear();
    emit backupFolderChanged();
}

void Main::retryLoading()
{
    m_settingsViewModel->reopenOutputFolder(/*makeMissing=*/false);
}

void Main::makeOutputFolder()
{
    m_settingsViewModel->reopenOutputFolder(/*makeMissing=*/true);
}

// Called on each tick of the check timer. It does nothing unless a library is loaded and the last
// look has answered, so a slow disk delays the looks instead of piling them up. A core that has
// gone by the time the worker runs counts as in place: its end is no loss of the folder.
void Main::checkLibraryInPlace()
{
    if (m_state != DoneState || m_libraryLookRunning || m_applicationContext.expired())
        return;
    m_libraryLookRunning = true;
    // The look holds no count of the core, whose last count must go on the thread that ends it.
    Base::BlockingWork::run([context = m_applicationContext] {
        const auto held = context.lock();
        return !held || held->libraryInPlace();
    }).then(this, [this, load = m_loadNumber](bool inPlace) { onLibraryPlaceLooked(load, inPlace); });
}

void Main::onLibraryPlaceLooked(quint64 load, bool inPlace)
{
    // Cleared before any return: if a stale answer left it set, no further look would ever start.
    m_libraryLookRunning = false;
    // An answer that was under way while the library was replaced speaks of the earlier one. The
    // load number tells them apart, and the state drops an answer that comes after the library has
    // stopped being in use.
    if (inPlace || load != m_loadNumber || m_state != DoneState)
        return;
    Base::Log::error("Main", "The output folder or its database has gone or been replaced: every run is stopped");
    m_libraryCheckTimer.stop();
    m_stacksImport->abandon();
    // The runs are stopped but the list is not cleared, unlike in a backup: the user still sees
    // the stacks beside the message.
    m_stackListViewModel->stopAllStacks();
    setState(OutputFolderLost);
}

// Everything that uses the output folder is let go before the folder is moved: the load, the
// import, the runs, the list and the window's database. The move answers later, on this object's
// thread. Success starts over through `initialize`; failure ends in `BackupFailed` with the list
// already empty.
void Main::backupAndReset()
{
    if (!backupAllowed())
        return;
    // Set first: from here on `backupAllowed` is false, so a second click cannot start another
    // move, and `loading` is true, so no import begins.
    setState(BackupState);
    stopLoading();
    m_stacksImport->abandon();
    m_stackListViewModel->stopAllStacks();
    m_stackListViewModel->clear();
    if (auto* center = Notification::Center::instance())
        center->setStorage(nullptr);
    // Its file lies in the folder that is moved.
    releaseAppDatabase();
    m_settingsViewModel->backupOutputFolder(Base::Dispatch::executableInContextThread(this, [this](bool moved) {
        if (!moved)
            return setState(BackupFailed);
        // Taken before `initialize` runs, so that the views can tell where the old folder went
        // while the new library loads.
        m_backupFolder = m_settingsViewModel->lastBackupFolder();
        emit backupFolderChanged();
        m_settingsViewModel->disconnect(this);
        initialize();
    }));
}

void Main::showSite() const
{
    Feedback::openLink(Feedback::Links::instance()->homePageUrl());
}

void Main::showHelpCenter() const
{
    Feedback::openLink(Feedback::Links::instance()->howToUrl());
}

void Main::showTwitter() const
{
    Feedback::openLink(Feedback::Links::instance()->twitterUrl());
}

void Main::showReddit() const
{
    Feedback::openLink(Feedback::Links::instance()->redditUrl());
}

bool Main::helpCenterAvailable()
{
    return hasLink(&Feedback::Links::howToUrl);
}

bool Main::twitterAvailable()
{
    return hasLink(&Feedback::Links::twitterUrl);
}

bool Main::redditAvailable()
{
    return hasLink(&Feedback::Links::redditUrl);
}

int Main::importStacks(const QString& path) const
{
    const auto context = m_applicationContext.lock();
    // Stacks can be listed only once the library has been read.
    if (!context || loading() || !m_stacksImport->start(path, context))
        return ImportExportStacksResultNamespace::UnexpectedError;
    return ImportExportStacksResultNamespace::Success;
}

int Main::exportStacks(const QString& path) const
{
    const auto context = m_applicationContext.lock();
    if (!context || !m_stacksExport->start(path, *context))
        return ImportExportStacksResultNamespace::UnexpectedError;
    return ImportExportStacksResultNamespace::Success;
}

// Reached from the timer, at the end of a load and when the account is restored. With the
// automatic update off, the timer stops itself at its next tick; `applySettings` starts it again
// when the settings change.
void Main::runScheduledUpdate()
{
    // The stacks must not run before the core has the user's account: the login runs them once it has.
    if (m_loginViewModel->restoring())
        return;
    if (m_settingsViewModel->autoUpdateType() == Settings::None) {
        m_updateTimer.stop();
        return;
    }
    // `m_autoUpdateStarting` is true only inside a timer tick that found nothing updating. An
    // update begun after a load or a login is therefore not marked as automatic, and its end
    // alerts the user.
    if (m_stackListViewModel->updateDueStacks() && m_autoUpdateStarting)
        m_autoUpdateRunning = true;
}

// Setting the present state again does nothing, not even a new look for the message.
void Main::setState(State state)
{
    if (m_state == state)
        return;
    m_state = state;
    // Dropped before the signal: a view that reads the message in answer to `stateChanged` gets an
    // empty one, not the new state's text with the old state's causes.
    m_folderCauses.reset();
    m_stackListViewModel->setStacksReady(state != InitState && state != LoadingState && state != MoveState);
    emit stateChanged();
    // Comes after `stateChanged`, because a state without a message sends `stateMessageChanged`
    // from within this call.
    lookForMessageNames();
}

// The timer always ticks every five minutes; the period only decides which stacks are due at a
// tick. A negative period stops the timer and reports nothing.
void Main::applySettings()
{
    if (m_advertisingNotificationsManager)
        m_advertisingNotificationsManager->autoUpdateChanged();
    const int period = m_settingsViewModel->autoUpdatePeriod();
    if (period < 0) {
        m_updateTimer.stop();
        return;
    }
    m_updateTimer.start(updateIntervalMs);
    // Reports the period divided by 1000, with -1 standing for 0: a period of 3600000 is sent as
    // 3600.
    Feedback::Analytics::addEvent("Settings", "ChangeAutoUpdate", "Period", period == 0 ? -1 : period / 1000);
}

// The argument is ignored. The order matters: the database's path is set before it is opened, and
// the core is handed to the search and the login, and given its limits, before its library starts
// to load.
void Main::onContextLoaded(State)
{
    setAppDatabasePath(m_settingsViewModel->outputFolder() + QDir::separator() + appDatabaseName());
    m_applicationContext = m_settingsViewModel->applicationContext();
    m_suggestionsViewModel->setApplicationContext(m_applicationContext);
    m_loginViewModel->init(m_applicationContext);
    if (const auto context = m_applicationContext.lock())
        context->setReceivingLimits(
            {.baseDepthLimit = MediaStack::depthPartSize, .additionalDepthStep = MediaStack::depthPartSize});
    loadAppDatabase();
    loadContext();
}

// Stops all use of the old folder and waits in `ResetState`. No load is started here; that follows
// when the settings send `outputFolderChanged`.
void Main::onSettingsOutputFolderResetRequested()
{
    setState(ResetState);
    stopLoading();
    m_stacksImport->abandon();
    m_stackListViewModel->stopStacks(/*soft=*/false);
    m_stackListViewModel->clear();
}

// Gathers the runs that end while others still go, and tells of them once, when the last has
// ended. If three runs end with 5, 0 and 2 posts, the notice counts 7 posts and names two stacks.
void Main::onStackDownloadCompleted(MediaStack* stack)
{
    // A run that was paused or failed has not completed: what it saved is counted by no notice of a completed one.
    if (stack->state() == MediaStack::DoneState && !stack->paused() && stack->updatedCount() > 0) {
        m_completedCount += stack->updatedCount();
        m_completedStacks.append(stack->noticeTitle());
    }
    // Also for a run that was paused or failed, or its posts would be added to the stack's next
    // completed run.
    stack->resetUpdatedCount();
    if (m_stackListViewModel->updatingStacksCount() == 0) {
        // The tally is taken and emptied whether or not a notice follows, so that posts left
        // unannounced do not show up in the next one.
        const int count = std::exchange(m_completedCount, 0);
        const QStringList stacks = std::exchange(m_completedStacks, {});
        auto* center = Notification::Center::instance();
        // Runs stopped because the library has left its place are no completed download.
        if (count > 0 && center && m_state != OutputFolderLost &&
            m_settingsViewModel->downloadCompletedNotificationsEnabled()) {
            Notification::NotificationData data;
            data.type = Notification::NotificationType::Done;
            data.title = tr("Download is complete");
            data.description = completedDescription(count, stacks);
            center->pushNotification(std::move(data));
        }
        if (!m_autoUpdateRunning)
            emit alertTriggered();
        // Cleared only when no run is left: all runs that end together with an automatic update
        // share its silence.
        m_autoUpdateRunning = false;
    }
    if (auto* advertisement = Feedback::Advertisement::instance())
        advertisement->retreive();
}

// Names at most three stacks and counts the rest: 12 posts from a, b, c, d and e read "a, b, c and
// 2 more" after the count.
QString Main::completedDescription(int count, const QStringList& stacks)
{
    // A photo post is no clip: the notice counts posts, and names the first few stacks that saved them.
    constexpr qsizetype namedStacks = 3;
    QStringList named;
    // The list must hold as many as `first` is asked for, hence the minimum: two stacks give
    // min(3, 2) = 2. The titles are escaped so that a "<" in one is shown and not read as markup.
    for (const QString& title : stacks.first(std::min(namedStacks, stacks.size())))
        named.append(title.toHtmlEscaped());
    QString names = named.join(", ");
    if (stacks.size() > namedStacks)
        names += tr(" and %Ln more", "", int(stacks.size() - namedStacks));
    return tr("%Ln post(s) downloaded: %1", "", count).arg(names);
}

void Main::onUpdateTimerTimeout()
{
    // Only a run that this tick starts is the automatic one; a tick with nothing due must not mute the next alert.
    m_autoUpdateStarting = m_stackListViewModel->updatingStacksCount() == 0;
    runScheduledUpdate();
    // Reset at once, so that an update started later by a load or a login is not taken for the
    // timer's.
    m_autoUpdateStarting = false;
}

void Main::onSelectedSuggestionChanged()
{
    if (!m_suggestionsViewModel->hasSelectedSuggestion())
        return;
    m_searchQuery = m_suggestionsViewModel->selectedSuggestion().title();
    emit searchQueryChanged();
}

// Choosing the text as typed makes its kind visible: "cats" becomes "@cats" in the field, while
// "#cats" stays as it is.
void Main::onCurrentQuerySelectedChanged()
{
    if (!m_suggestionsViewModel->currentQuerySelected())
        return;
    m_searchQuery = withTypePrefix(typedQuery());
    emit searchQueryChanged();
}

// The handler holds a plain pointer on purpose: a shared one, stored in the stack's own
// connection, would keep the stack alive for good.
void Main::onStackInserted(QSharedPointer<MediaStack> stack)
{
    // The handler knows its stack: asking for the sender walks every connection made to this object, one or more for
    // each stack, and Pause All ends thousands of runs.
    connect(stack.data(), &MediaStack::downloadCompleted, this,
            [this, completed = stack.data()] { onStackDownloadCompleted(completed); });
    connect(stack.data(), &MediaStack::mediaLoaded, this, &Main::onMediaLoaded);
    // One timer serves all the stacks, so their dates are refreshed together. The connection ends
    // with the stack.
    connect(&m_datesRefreshTimer, &QTimer::timeout, stack.data(), &MediaStack::onDatesRefreshTime);
}

// Called once, by the constructor. Changes flow in one direction: the query or the stored link
// changes, then `downloadAvailable`, then `advancedSettingsAvailable`, so a new input needs to be
// tied only to the start of that chain.
void Main::connectChildren()
{
    connect(&m_updateTimer, &QTimer::timeout, this, &Main::onUpdateTimerTimeout);
    connect(&m_libraryCheckTimer, &QTimer::timeout, this, &Main::checkLibraryInPlace);
    connect(this, &Main::storedSuggestionChanged, this, &Main::downloadAvailableChanged);
    connect(this, &Main::searchQueryChanged, this, &Main::downloadAvailableChanged);
    connect(this, &Main::downloadAvailableChanged, this, &Main::advancedSettingsAvailableChanged);
    SuggestionsList* suggestions = m_suggestionsViewModel.get();
    // Connected before the next line, as slots run in the order of connection: the field has the
    // chosen title before the views ask whether it can be downloaded.
    connect(suggestions, &SuggestionsList::selectedSuggestionIndexChanged, this, &Main::onSelectedSuggestionChanged);
    connect(suggestions, &SuggestionsList::selectedSuggestionIndexChanged, this, &Main::downloadAvailableChanged);
    connect(suggestions, &SuggestionsList::searchingChanged, this, &Main::downloadAvailableChanged);
    connect(m_filtersViewModel.data(), &SearchFilters::filtersChanged, this, &Main::downloadAvailableChanged);
    connect(suggestions, &SuggestionsList::currentQuerySelectedChanged, this, &Main::onCurrentQuerySelectedChanged);
    // Together with the next connection this is the second half of a load: the list reads the
    // stored stacks, then reports back to `onStoredStacksListed`.
    connect(this, &Main::loadFolderFinishedSuccess, m_stackListViewModel.get(),
            &MediaStackListViewModel::onFolderFinishSuccessed);
    connect(m_stackListViewModel.get(), &MediaStackListViewModel::storedStacksListed, this,
            &Main::onStoredStacksListed);
    connect(m_stackListViewModel.get(), &MediaStackListViewModel::stackInserted, this, &Main::onStackInserted);
    connect(m_stackListViewModel.get(), &MediaStackListViewModel::stackUpdateTriggered, this,
            &Main::onStackUpdateTriggered);
    // Once: the advertising manager lives as long as this object, and `initialize` may run again.
    AdvertisingNotificationsManager* adverts = m_advertisingNotificationsManager.get();
    connect(adverts, &AdvertisingNotificationsManager::myLikedAdvertTriggered, this, &Main::addMyLiked);
    connect(adverts, &AdvertisingNotificationsManager::myFavoritesAdvertTriggered, this, &Main::addMyFavorites);
    connect(adverts, &AdvertisingNotificationsManager::logInAdvertTriggered, m_settingsViewModel.data(),
            &Settings::showAccountTabRequested);
    // The account and the library become ready in either order. If the library is first, the
    // update starts here; if the account is, `finishLoad` starts it when the load ends.
    connect(m_loginViewModel.data(), &Login::accountRestored, this, [this] {
        if (m_state == DoneState)
            runScheduledUpdate();
    });
}

void Main::onStackUpdateTriggered()
{
    if (m_advertisingNotificationsManager)
        m_advertisingNotificationsManager->onStackUpdated();
}

// Needs the settings to be disconnected beforehand, as `initialize` does; otherwise a second run
// would double each connection, and one change of folder would load the library twice.
void Main::connectSettings()
{
    Settings* settings = m_settingsViewModel.data();
    connect(settings, &Settings::autoUpdatePeriodChanged, this, &Main::applySettings);
    connect(settings, &Settings::outputFolderResetRequested, this, &Main::onSettingsOutputFolderResetRequested);
    connect(settings, &Settings::outputFolderChanged, this, [this] { onContextLoaded(InitState); });
    connect(settings, &Settings::autoUpdateTypeChanged, this, &Main::applySettings);
}

void Main::restoreSettings()
{
    using Base::SettingsWriter;
    m_showOnboarding = SettingsWriter::value(showOnboardingKey, m_showOnboarding).toBool();
    // Below the stored version, each stack gets its present row as its visual index, once: row 0
    // gets 0, row 1 gets 1. The version is written after the loop, so a migration cut short is
    // done again.
    if (SettingsWriter::value(stackOrderMigrationKey, 0).toInt() >= stackOrderMigrationVersion)
        return;
    const QAbstractItemModel* rows = m_stackListViewModel->listFilter();
    for (int row = 0; row < rows->rowCount(); ++row)
        if (auto* stack = SubscriptionDownloader::ViewModel::MediaStackList::stackAt(rows, row))
            stack->setVisualIndex(row);
    SettingsWriter::setValue(stackOrderMigrationKey, stackOrderMigrationVersion);
}

// Returns without a change of state while the onboarding is shown or there is no core;
// `setShowOnboarding` calls it again when the user leaves the onboarding.
void Main::loadContext()
{
    // The library loads at once; the account joins the core when the secret store answers.
    if (m_showOnboarding)
        return;
    const auto context = m_applicationContext.lock();
    if (!context)
        return;
    setState(LoadingState);
    // The stacks of an earlier load may still be coming in turn by turn; they must not mix with
    // those of the new one.
    m_stackListViewModel->stopListing();
    // The answer carries this number. If load 1 is replaced by load 2, a late answer 1 no longer
    // matches and is dropped.
    const quint64 load = ++m_loadNumber;
    m_loadClock.start();
    m_loadController = context->load(Base::Dispatch::executableInContextThread(
        this, [this, load](ApplicationContextLoadingResult result) { onLoadFinished(load, result); }));
}

void Main::onLoadFinished(quint64 load, ApplicationContextLoadingResult result)
{
    // The answer of a load that has been replaced belongs to a core that is gone.
    if (load != m_loadNumber)
        return;
    if (result == ApplicationContextLoadingResult::Success) {
        // The stacks are listed over a few turns of the event loop; `onStoredStacksListed` ends the load.
        emit loadFolderFinishedSuccess();
        return;
    }
    // A result that names no state leaves the present one standing; the load still counts as
    // finished and is reported.
    if (const std::optional<State> state = LibraryOutcome::stateAfter(result))
        setState(*state);
    finishLoad(result);
}

// The real end of a successful load: only now do `loading` turn false and the checks of the
// library's place begin. An advertisement is fetched only if none valid is held and there is at
// least one stack.
void Main::onStoredStacksListed()
{
    logLoaded();
    setState(DoneState);
    m_libraryCheckTimer.start();
    const auto advertisement = Feedback::Advertisement::instance();
    if (advertisement && !m_adReceiver.ad().valid && m_stackListViewModel->totalStacksCount() > 0)
        advertisement->retreive();
    finishLoad(ApplicationContextLoadingResult::Success);
}

void Main::finishLoad(ApplicationContextLoadingResult result)
{
    // Looks for due stacks at once, which would otherwise wait up to five minutes for the timer's
    // next tick.
    runScheduledUpdate();
    Feedback::Analytics::addEvent("Database", "LoadFinish", LibraryOutcome::label(result));
}

// The time runs from `loadContext` to the end of the listing, so it covers the core's load and the
// filling of the list.
void Main::logLoaded() const
{
    // Said on purpose, whatever else is logged: the benchmarks and the tests wait for this line.
    if (const auto context = m_applicationContext.lock())
        Base::Log::info("Library", QString("The library is loaded: %1 items in %2 ms")
                                       .arg(libraryItemCount(*context))
                                       .arg(m_loadClock.elapsed()));
}

// May be called with no load running. It leaves the state to the caller.
void Main::stopLoading()
{
    m_libraryCheckTimer.stop();
    if (m_loadController)
        m_loadController->stop();
    m_loadController.reset();
    // Stopping the controller does not take back an answer already on its way to this thread; the
    // new number makes `onLoadFinished` ignore it.
    ++m_loadNumber;
    m_stackListViewModel->stopListing();
}

// Adds the account that is logged in, under its name at this moment, with one kind of source only.
// The search filters play no part here.
void Main::addOwnStack(MediaSourceType source, const QString& origin)
{
    m_stackListViewModel->addStackByName(m_loginViewModel->username(), StackTypeEnum::User, origin, onlySource(source),
                                         /*showAddStack=*/true);
}

} // namespace Dravelin::ViewModel

namespace Dravelin {

void initQmlResources()
{
    SubscriptionDownloader::initQmlResources();
    Mvvm::Qml::Dialog::addImportPath("qrc:/Dravelin/View");
    Gui::Qml::ThemeFile::choose(QUrl("qrc:/Gui/Theme.qml"));
}

} // namespace Dravelin
