#pragma once

#include <Dravelin/stacks/ImportExportStacksResult.h>
#include <Dravelin/stacks/MediaStack.h>
#include <Dravelin/stacks/MediaStackWithoutWatermarks.h>
#include <Dravelin/stacks/SingleMediaStack.h>
#include <Dravelin/stacks/StackListFilter.h>
#include <SubscriptionDownloader/stacks/MediaStackList.h>

#include <QSet>
#include <QTimer>

namespace Dravelin::ViewModel {

class SearchFilters;
class Settings;

/// The main window's list: a stack for every subscription, and beside them the single posts and the watermark-free
/// copies. While a stack updates or a single post downloads, it asks `Base::SystemSleep` to keep the computer awake,
/// which it does if the user lets it. GUI thread only.
///
/// The operations that add a stack return whether they did. They add nothing until the stacks are ready, and for a
/// source that is listed already they ask the views to show it. Their `source` names the place that asked, for the
/// usage statistics.
class MediaStackListViewModel : public SubscriptionDownloader::ViewModel::MediaStackList
{
    Q_OBJECT
    Q_PROPERTY(Dravelin::ViewModel::StackListFilter* listFilter READ listFilter CONSTANT)
    Q_PROPERTY(int updatingStacksCount READ updatingStacksCount NOTIFY updatingStacksCountChanged)
    Q_PROPERTY(int waitingStacksCount READ waitingStacksCount NOTIFY updatingStacksCountChanged)
    Q_PROPERTY(int totalStacksCount READ totalStacksCount NOTIFY totalStacksCountChanged)
    Q_PROPERTY(Dravelin::ViewModel::SingleMediaStack* singleMediaStackViewModel READ singleMediaStackViewModel CONSTANT)
    Q_PROPERTY(Dravelin::ViewModel::MediaStackWithoutWatermarks* stackWithoutWatermarkViewModel READ
                   stackWithoutWatermarkViewModel CONSTANT)

public:
    MediaStackListViewModel(QSharedPointer<Settings> settings, QSharedPointer<SearchFilters> searchFilters);
    ~MediaStackListViewModel() override;

    StackListFilter* listFilter() { return &m_listFilter; }
    SingleMediaStack* singleMediaStackViewModel() { return &m_singleMediaStack; }
    MediaStackWithoutWatermarks* stackWithoutWatermarkViewModel() { return &m_stackWithoutWatermark; }
    /// Both count hidden stacks too. None is updating while the stacks are not ready.
    int updatingStacksCount() const { return m_stacksReady ? m_updatingCount : 0; }
    /// Of those, the stacks that only wait for their turn and fetch nothing yet.
    int waitingStacksCount() const { return m_stacksReady ? m_waitingCount : 0; }
    int totalStacksCount() const { return stacks().count(); }

    /// An account's feed.
    Q_INVOKABLE bool addByNameWithDefaultFilter(const QString& username, const QString& source,
                                                bool showAddStack = false);
    /// With the settings that are chosen in the search filters.
    Q_INVOKABLE bool addByNameAndType(const QString& query, Dravelin::StackTypeEnum::Type type, const QString& source,
                                      bool showAddStack = false);
    /// An account's liked posts.
    Q_INVOKABLE bool addLikedByName(const QString& query, const QString& source, bool showAddStack = false);
    bool addStackByName(const QString& name, StackTypeEnum::Type type, const QString& source,
                        const corvane::dravelin::DownloadSettings& downloadSettings, bool showAddStack);
    bool addStack(const corvane::dravelin::SubscriptionInfo& info, const QString& source,
                  const corvane::dravelin::DownloadSettings& downloadSettings, bool showAddStack);
    /// What tells stacks apart: two records with the same key name one stack, however far they download.
    /// Any thread may call it.
    static QString sourceKey(const corvane::dravelin::SubscriptionInfo& info);
    /// The keys of every stack listed, hidden or not.
    QSet<QString> sourceKeys() const;
    /// Lists stacks for subscriptions that the library holds already, above the others, and starts their runs.
    void listStoredStacks(const std::vector<corvane::dravelin::SubscriptionPtr>& subscriptions);
    void downloadSingleMedia(const QString& url) { m_singleMediaStack.download(url); }

    /// The row of `listFilter` that shows the account's feed, or its liked posts, or -1.
    Q_INVOKABLE int findStackByNameWithFeed(const QString& name) const;
    Q_INVOKABLE int findStackByNameWithLiked(const QString& name) const;
    /// These two find hidden stacks too.
    Q_INVOKABLE bool containsStackByNameWithFeed(const QString& name) const;
    Q_INVOKABLE bool containsStackByNameWithLiked(const QString& name) const;

    /// False while the core is loading.
    void setStacksReady(bool ready);
    /// Softly updates every stack, hidden or not, whose turn the settings say has come, a part at a time. True if the
    /// first part has started a run.
    bool updateDueStacks();
    /// Softly stops every stack, hidden or not.
    void stopAllStacks();
    /// Abandons the listing of a library's stacks that `onFolderFinishSuccessed` began; what is listed stays.
    void stopListing();
    /// Removes from the library the subscriptions of that listing that have no stack yet, and ends it: Remove All
    /// removes them too.
    void removeUnlisted();

signals:
    void updatingStacksCountChanged();
    void totalStacksCountChanged();
    /// A row of `listFilter`, or -1 if the pattern hides the stack.
    void viewStackRequested(int index);
    void stackInserted(QSharedPointer<Dravelin::ViewModel::MediaStack> stack);
    /// Some stack has handed an update to the core.
    void stackUpdateTriggered();
    /// Every stack of the library that has loaded is in the list.
    void storedStacksListed();

public slots:
    /// Fills the list and the two other stacks from the settings' core, which has just loaded. The stacks are made
    /// and listed a part on each turn of the event loop, so that the window draws meanwhile however large the library
    /// is; the views sort them once, after the last part, and `storedStacksListed` follows.
    void onFolderFinishSuccessed();

protected slots:
    void onStackListChanged(const Base::ListChangedSignalArgs& args);
    void preventSleepWhileBusy();

protected:
    const QAbstractItemModel* visibleStacksModel() const override { return &m_listFilter; }
    void removeSubscriptions(const QList<SubscriptionDownloader::ViewModel::MediaStack*>& stacks) override;
    /// On the core's thread.
    void stopControllers(std::vector<std::shared_ptr<corvane::Controller>> runs) override;
    /// Also abandons the listing.
    void dropStacks() override;

private:
    static QString sourceKey(corvane::dravelin::SubscriptionType type, const QString& name, const QString& id,
                             const corvane::dravelin::DownloadSettings& settings);
    MediaStack* findStack(const QString& name, StackTypeEnum::Type type,
                          const corvane::dravelin::DownloadSettings& downloadSettings, const QString& id = {}) const;
    MediaStack* findStack(const corvane::dravelin::SubscriptionInfo& info,
                          const corvane::dravelin::DownloadSettings& downloadSettings) const;
    MediaStack* prependStack(const corvane::dravelin::SubscriptionInfo& info,
                             const corvane::dravelin::DownloadSettings& settings);
    void connectStack(MediaStack* stack);
    void onStackPinTriggered(MediaStack* stack);
    void onStackErrorChanged(const MediaStack* stack);
    void onStackRemoveTriggered(MediaStack* stack);
    /// Takes the stacks that have left the list out of the counts and the line.
    void forgetStacks(const Base::NotifyList::Items& gone);
    /// The same when all have gone at once.
    void forgetEveryStack();
    /// Moves a stack's part of the counts from the state it had to the one it has.
    void recount(MediaStack::State from, MediaStack::State to);
    /// Adds a stack's part of the counts, or takes it away.
    void count(MediaStack::State state, int sign);
    /// Puts a stack that begins to wait at the end of the line, and takes one that no longer waits out of it.
    void followLine(SubscriptionDownloader::ViewModel::MediaStack* stack, MediaStack::State from, MediaStack::State to);
    /// Tells the places in line and the counts, once a turn.
    void announceCounts();
    void revealStack(MediaStack* stack);
    bool isDue(const SubscriptionDownloader::ViewModel::MediaStack& stack) const;
    /// Lists the next part of `m_unlisted`, unless the listing numbered `listing` has been abandoned.
    void listNextStoredStacks(quint64 listing);
    /// After the last part, unless the listing has been abandoned meanwhile.
    void sortListedStacks(quint64 listing);
    void finishListing(quint64 listing);
    void migrateMediaSortIndex();

    const QSharedPointer<Settings> m_settings;
    const QSharedPointer<SearchFilters> m_searchFilters;
    StackListFilter m_listFilter;
    SingleMediaStack m_singleMediaStack;
    MediaStackWithoutWatermarks m_stackWithoutWatermark;
    bool m_stacksReady = false;
    /// Kept as each stack's state changes, so that reading them costs nothing however many stacks there are.
    int m_updatingCount = 0;
    int m_waitingCount = 0;
    /// The stacks whose state changes in one turn of the event loop, such as the thousands of an import or of a
    /// Pause All, announce a new count once.
    QTimer m_countTimer;
    SubscriptionDownloader::ViewModel::StackLine m_line;
    /// Whether a stack has joined or left the line since the places were last told.
    bool m_lineMoved = false;
    /// The subscriptions of the library that has loaded, of which those from `m_nextUnlisted` on have no stack yet.
    std::vector<corvane::dravelin::SubscriptionPtr> m_unlisted;
    std::size_t m_nextUnlisted = 0;
    /// The places that the stacks listed so far stand in for, where their subscriptions store none.
    std::vector<std::pair<corvane::dravelin::SubscriptionPtr, std::string>> m_unstoredPlaces;
    /// Counts the listings begun and abandoned, so that the next part of an abandoned one is never listed.
    quint64 m_listing = 0;
};

} // namespace Dravelin::ViewModel
