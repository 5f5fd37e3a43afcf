#pragma once

#include <AppUtils/advertising/AdReceiver.h>
#include <AppUtils/main/MainViewModelWithDefaultAppDb.h>
#include <Dravelin/QmlTypes.h>
#include <Dravelin/main/LibraryMessage.h>
#include <Dravelin/stacks/MediaStack.h>
#include <corvane/downloader/Results.h>
#include <corvane/downloader/SubscriptionInfo.h>
#include <corvane/runtime/Controller.h>

#include <QElapsedTimer>
#include <QTimer>
#include <QtQml/qqmlregistration.h>

#include <memory>
#include <optional>

class QQuickImageProvider;

namespace corvane::http {
class HttpConnectionSettings;
}

namespace Dravelin::ViewModel {

class AdvertisingNotificationsManager;
class Login;
class MediaStackListViewModel;
class SearchFilters;
class Settings;
class StacksExport;
class StacksImport;
class SuggestionsList;

/// The root of the download window: it owns the child view models that the views reach through it, loads the core
/// that the settings build for the output folder, holds the text of the query field and updates stacks on schedule.
/// GUI thread only.
class Main : public AppUtils::Qml::MainViewModelWithDefaultAppDb
{
    Q_OBJECT
    QML_NAMED_ELEMENT(MainViewModel)
    QML_UNCREATABLE("Cant'create MainViewModel!")
    Q_MOC_INCLUDE("Dravelin/login/Login.h")
    Q_MOC_INCLUDE("Dravelin/search/SearchFilters.h")
    Q_MOC_INCLUDE("Dravelin/search/SuggestionsList.h")
    Q_MOC_INCLUDE("Dravelin/settings/Settings.h")
    Q_MOC_INCLUDE("Dravelin/stacks/MediaStackListViewModel.h")
    Q_MOC_INCLUDE("Dravelin/stacks/StacksExport.h")
    Q_MOC_INCLUDE("Dravelin/stacks/StacksImport.h")
    Q_MOC_INCLUDE("QQuickImageProvider")
    Q_PROPERTY(AppUtils::Qml::AdReceiver* adReceiver READ adReceiver CONSTANT)
    Q_PROPERTY(QQuickImageProvider* bannerProvider READ bannerProvider CONSTANT)
    Q_PROPERTY(Dravelin::ViewModel::Settings* settingsViewModel READ settingsViewModel CONSTANT)
    Q_PROPERTY(Dravelin::ViewModel::Login* loginViewModel READ loginViewModel CONSTANT)
    Q_PROPERTY(Dravelin::ViewModel::MediaStackListViewModel* stackListViewModel READ stackListViewModel CONSTANT)
    Q_PROPERTY(Dravelin::ViewModel::SearchFilters* filtersViewModel READ filtersViewModel CONSTANT)
    Q_PROPERTY(Dravelin::ViewModel::StacksImport* stacksImport READ stacksImport CONSTANT)
    Q_PROPERTY(Dravelin::ViewModel::StacksExport* stacksExport READ stacksExport CONSTANT)
    Q_PROPERTY(Dravelin::ViewModel::SuggestionsList* suggestionsViewModel READ suggestionsViewModel CONSTANT)
    Q_PROPERTY(bool showOnboarding READ showOnboarding WRITE setShowOnboarding NOTIFY showOnboardingChanged)
    Q_PROPERTY(bool loading READ loading NOTIFY stateChanged)
    Q_PROPERTY(bool downloadAvailable READ downloadAvailable NOTIFY downloadAvailableChanged)
    Q_PROPERTY(bool advancedSettingsAvailable READ advancedSettingsAvailable NOTIFY advancedSettingsAvailableChanged)
    Q_PROPERTY(State state READ state NOTIFY stateChanged)
    /// The message of a failure state, see `LibraryOutcome::message`. Empty until the disk has told what its texts
    /// name, which is looked for off the window's thread as the state comes.
    Q_PROPERTY(Dravelin::ViewModel::LibraryMessage stateMessage READ stateMessage NOTIFY stateMessageChanged)
    Q_PROPERTY(QString searchQuery READ searchQuery WRITE setSearchQuery NOTIFY searchQueryChanged)
    Q_PROPERTY(QString outputFolder READ outputFolder NOTIFY stateChanged)
    /// Where the last backup moved the old output folder; empty once told.
    Q_PROPERTY(QString backupFolder READ backupFolder NOTIFY backupFolderChanged)
    Q_PROPERTY(int maxOutputFolderLength READ maxOutputFolderLength CONSTANT)
    /// In the states of a journal at fault, the journal that is: a link, say, where a file goes.
    Q_PROPERTY(QString libraryJournal READ libraryJournal NOTIFY stateMessageChanged)
    /// Whether the Help menu's pages have an address: a build without the maker's domain has none.
    Q_PROPERTY(bool helpCenterAvailable READ helpCenterAvailable CONSTANT)
    Q_PROPERTY(bool twitterAvailable READ twitterAvailable CONSTANT)
    Q_PROPERTY(bool redditAvailable READ redditAvailable CONSTANT)

public:
    enum State
    {
        InitState = 0,
        LoadingState = 1,
        DoneState = 2,
        MoveState = 3,
        MigrationFailed = 4,
        DowngradeRegistered = 5,
        BackupState = 6,
        BackupFailed = 7,
        ResetState = 8,
        DatabaseCreatingFailed = 9,
        DatabaseLoadingFailed = 10,
        DatabaseInternalBackupFailed = 11,
        SettingsLoadFailed = 12,
        // Why the library in the output folder cannot be used. Only a damaged one may be backed up and reset.
        LibraryInUse = 13,  ///< by another running copy of the program
        DatabaseInUse = 14, ///< by another program
        OutputFolderNotWritable = 15,
        OutputFolderNotAFolder = 16,
        DatabaseDamaged = 17,
        NotALibrary = 18,
        OutputFolderMissing = 19, ///< where a library had been: maybe a drive that is not plugged in
        OutputFolderLost = 20,    ///< gone, moved or replaced while in use; the runs have been stopped
        OutputFolderTooLong = 21,
        OutputFolderLinkLoop = 22,
        LibraryJournalNotAFile = 23,
        LibraryJournalNotWritable = 24,
        LibraryLinkLeadingOut = 25,
        OutputFolderFull = 26,
        OutputFolderLinkBroken = 27, ///< a link to nothing, such as a drive that is not plugged in
    };
    Q_ENUM(State)

    /// What a button of a state's message does.
    enum StateAction
    {
        QuitAction = 0,       ///< The user has chosen to quit: the window asks nothing more.
        QuitAtOnceAction = 1, ///< Quits as closing the window does, which may still ask.
        BackupAndResetAction = 2,
        RetryAction = 3,
        ChooseAnotherFolderAction = 4, ///< Asks again if the choice is cancelled.
        ChooseNewFolderAction = 5,
        UpdateAction = 6,
        StartEmptyLibraryAction = 7,
        ContinueAction = 8,
    };
    Q_ENUM(StateAction)

    /// How often a loaded library is checked for being still in its place.
    static constexpr int libraryCheckIntervalMs = 1000;
    /// The automatic update looks for due stacks this often.
    static constexpr int updateIntervalMs = 5 * 60 * 1000;
    static constexpr int datesRefreshIntervalMs = 10 * 1000;

    /// `stage` follows the version in `about`. The application database is named "<infix>app.sqlite".
    Main(std::shared_ptr<corvane::http::HttpConnectionSettings> connectionSettings, AppUtils::MainServices services,
         const QString& stage, const QString& databaseNameInfix);
    /// Stops a running load and waits for it, then empties the stack list.
    ~Main() override;

    /// Restores the settings, which builds the core, and starts loading it. Call it once after construction; the
    /// backup and reset calls it again.
    void initialize();

    AppUtils::Qml::AdReceiver* adReceiver() { return &m_adReceiver; }
    QQuickImageProvider* bannerProvider() const;
    Settings* settingsViewModel() const { return m_settingsViewModel.data(); }
    Login* loginViewModel() const { return m_loginViewModel.data(); }
    MediaStackListViewModel* stackListViewModel() const { return m_stackListViewModel.get(); }
    SearchFilters* filtersViewModel() const { return m_filtersViewModel.data(); }
    SuggestionsList* suggestionsViewModel() const { return m_suggestionsViewModel.get(); }
    StacksImport* stacksImport() const { return m_stacksImport.get(); }
    StacksExport* stacksExport() const { return m_stacksExport.get(); }

    /// Started at log-in with the tray icon on, the window waits in the tray.
    bool startsHidden() const override;

    bool showOnboarding() const { return m_showOnboarding; }
    /// Leaving the onboarding screen starts loading the core.
    void setShowOnboarding(bool show);
    /// True while the core is not ready yet: before, during and between loads.
    bool loading() const;
    bool downloadAvailable() const;
    bool advancedSettingsAvailable() const;
    State state() const { return m_state; }
    LibraryMessage stateMessage() const;
    QString searchQuery() const { return m_searchQuery; }
    void setSearchQuery(const QString& query);
    QString outputFolder() const;
    QString backupFolder() const { return m_backupFolder; }
    /// In bytes: the longest output folder that can hold the library and, beside it, the window's own database.
    int maxOutputFolderLength() const;
    QString libraryJournal() const;

    /// Whether `query` is something that can be downloaded: a name, a "#" hashtag or a link to a source or a post.
    Q_INVOKABLE bool validate(const QString& query) const;
    Q_INVOKABLE bool validateSingleMediaUrl(const QString& query) const;
    /// "@" before a bare name.
    Q_INVOKABLE QString addStackTypePrefix(const QString& query) const;
    Q_INVOKABLE bool addBySingleMediaUrl(const QString& url, const QString& inputSource = QString());
    Q_INVOKABLE void addMyLiked(const QString& source);
    Q_INVOKABLE void addMyFavorites(const QString& source);
    Q_INVOKABLE void addMyAccount(const QString& source);
    /// Adds the source of the query field, as the suggestions and the search filters choose it.
    Q_INVOKABLE void startDownload();
    /// The query field changed; `changedByUser` is false when a choice in the pop-up wrote it. What is searched for,
    /// checked and downloaded is the field's text without the blanks around it.
    Q_INVOKABLE void updateSearchQuery(const QString& typed, bool changedByUser);
    /// Stops everything, moves the output folder aside and starts again with an empty one. Only a damaged library
    /// that this program holds is moved: in any other state, nothing happens.
    Q_INVOKABLE void backupAndReset();
    /// Whether `backupAndReset` may move the folder now.
    Q_INVOKABLE bool backupAllowed() const;
    /// The backup has been told: `backupFolder` becomes empty.
    Q_INVOKABLE void forgetBackupFolder();
    /// Opens the library in the output folder again, after whatever kept it from loading has been mended.
    Q_INVOKABLE void retryLoading();
    /// Makes the missing output folder as a new, empty library, as the user has chosen.
    Q_INVOKABLE void makeOutputFolder();
    Q_INVOKABLE void showSite() const;
    Q_INVOKABLE void showHelpCenter() const;
    Q_INVOKABLE void showTwitter() const;
    Q_INVOKABLE void showReddit() const;
    static bool helpCenterAvailable();
    static bool twitterAvailable();
    static bool redditAvailable();
    /// Begins importing a file of stacks, which `stacksImport` then tells of until its end: an
    /// `ImportExportStacksResultNamespace::ImportExportStacksResult`, `Success` once it has begun and
    /// `UnexpectedError` without a core or while another import runs.
    Q_INVOKABLE int importStacks(const QString& path) const;
    /// Begins exporting the stacks to a file, which `stacksExport` then tells of at its end: an
    /// `ImportExportStacksResultNamespace::ImportExportStacksResult`, `Success` once it has begun and
    /// `UnexpectedError` without a core or while another export runs.
    Q_INVOKABLE int exportStacks(const QString& path) const;

signals:
    void stateChanged();
    /// Once for each state, after `stateChanged`: its message has what it names, as the disk tells it, or the state
    /// has none.
    void stateMessageChanged();
    void backupFolderChanged();
    /// For the views and derived classes; this class never emits it.
    void messageReceived(const QString& message);
    void downloadAvailableChanged();
    void showOnboardingChanged();
    void searchQueryChanged();
    void advancedSettingsAvailableChanged();
    void storedSuggestionChanged();
    void loadFolderFinishedSuccess();

protected:
    /// The scheduled update: refreshes the stacks that the settings choose, if their time has come.
    virtual void runScheduledUpdate();

    void setState(State state);

protected slots:
    /// Hands the schedule and the stack choice to the update timer.
    void applySettings();
    /// Loads the core that the settings have built, unless the onboarding is shown.
    void onContextLoaded(State oldState = InitState);
    void onSettingsOutputFolderResetRequested();
    void onStackDownloadCompleted(Dravelin::ViewModel::MediaStack* stack);
    void onUpdateTimerTimeout();
    void onSelectedSuggestionChanged();
    void onCurrentQuerySelectedChanged();
    void onStackInserted(QSharedPointer<Dravelin::ViewModel::MediaStack> stack);
    /// A hook for derived classes: a stack has saved media.
    virtual void onMediaLoaded() {}
    /// Counts the update for the notices that take turns.
    void onStackUpdateTriggered();
    /// Stops everything if the library has left its place, so that nothing is saved beside it. The place is looked at
    /// off the window's thread, one look at a time: a look that the disk holds holds the next ones back.
    void checkLibraryInPlace();

private:
    /// The query as it is searched for, checked and downloaded: the field's text without the blanks around it.
    QString typedQuery() const;

    /// The window's own database, in the output folder.
    QString appDatabaseName() const;

    void connectChildren();
    void connectSettings();
    void restoreSettings();
    void loadContext();
    /// Only the answer of the latest load counts.
    void onLoadFinished(quint64 load, corvane::dravelin::ApplicationContextLoadingResult result);
    /// A loaded library's stacks are all listed: the load is done.
    void onStoredStacksListed();
    /// What follows every load, whatever its result.
    void finishLoad(corvane::dravelin::ApplicationContextLoadingResult result);
    /// The text of the notice of finished downloads: `count` posts, saved by `stacks`.
    static QString completedDescription(int count, const QStringList& stacks);
    /// The line "The library is loaded: N items in T ms", at info level.
    void logLoaded() const;
    void stopLoading();
    /// The answer of the look at the library's place, for the load `load`.
    void onLibraryPlaceLooked(quint64 load, bool inPlace);
    /// Looks for what the state's message names off the window's thread, which the disk may hold.
    void lookForMessageNames();
    bool parseSearchQuery(const QString& text);
    void addOwnStack(corvane::dravelin::MediaSourceType source, const QString& origin);

    AppUtils::Qml::AdReceiver m_adReceiver;
    std::weak_ptr<corvane::dravelin::ApplicationContext> m_applicationContext;
    QSharedPointer<Login> m_loginViewModel;
    QSharedPointer<Settings> m_settingsViewModel;
    QSharedPointer<SearchFilters> m_filtersViewModel;
    std::unique_ptr<AdvertisingNotificationsManager> m_advertisingNotificationsManager;
    std::unique_ptr<SuggestionsList> m_suggestionsViewModel;
    std::unique_ptr<MediaStackListViewModel> m_stackListViewModel;
    std::unique_ptr<StacksImport> m_stacksImport;
    std::unique_ptr<StacksExport> m_stacksExport;
    State m_state = InitState;
    QTimer m_updateTimer;
    QTimer m_datesRefreshTimer;
    QTimer m_libraryCheckTimer;
    /// While a look at the library's place has not answered.
    bool m_libraryLookRunning = false;
    /// Why the output folder and the library's journal fail, as the disk told them for the current state; none while
    /// they are looked for.
    struct FolderCauses
    {
        QString libraryJournal;
        QString outputFolderCause;
        QString libraryJournalCause;
    };
    std::optional<FolderCauses> m_folderCauses;
    /// Counts the looks for them, so that only the latest one's answer counts.
    quint64 m_folderCausesLook = 0;
    QString m_backupFolder;
    bool m_autoUpdateRunning = false;
    /// The posts saved by the runs that have ended complete since the last notice of finished downloads.
    int m_completedCount = 0;
    /// The decorated titles of the stacks that saved them, in the order in which their runs ended.
    QStringList m_completedStacks;
    /// True while a tick of the update timer found no stack updating.
    bool m_autoUpdateStarting = false;
    bool m_showOnboarding = true;
    std::shared_ptr<corvane::Controller> m_loadController;
    quint64 m_loadNumber = 0;
    QElapsedTimer m_loadClock;
    std::optional<corvane::dravelin::SubscriptionInfo> m_storedSuggestion;
    QString m_searchQuery;
    const QString m_databaseNameInfix;
};

} // namespace Dravelin::ViewModel

namespace Dravelin {

/// Registers the views' resource sets and import path with the dialog host. Call it while preparing QML.
void initQmlResources();

} // namespace Dravelin
