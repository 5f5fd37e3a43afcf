#include <Dravelin/stacks/MediaStackListViewModel.h>

#include <Base/core/SettingsWriter.h>
#include <Base/log/Log.h>
#include <Base/system/SystemSleep.h>
#include <Dravelin/search/SearchFilters.h>
#include <Dravelin/settings/Settings.h>
#include <Feedback/advertisement/Advertisement.h>
#include <Feedback/analytics/Analytics.h>
#include <corvane/downloader/ApplicationContext.h>
#include <corvane/downloader/Utils.h>

namespace Dravelin::ViewModel {
namespace {

using corvane::dravelin::DownloadSettings;
using corvane::dravelin::MediaSourceType;
using corvane::dravelin::SubscriptionInfo;
using corvane::dravelin::SubscriptionType;

constexpr char legacyMediaSortKey[] = "Settings/mediaSortIndex";
/// A part of a library's stacks, made in one turn of the event loop: a few milliseconds' work. A stack shares its
/// items with the core and makes nothing for them, so however many it holds costs nothing here.
constexpr std::size_t stacksListedPerTurn = 500;

/// Where a subscription stores its stack's place in the user's own order.
constexpr char visualIndexKey[] = "visualIndex";

DownloadSettings likedSettings()
{
    DownloadSettings settings;
    settings.sources = {MediaSourceType::Liked};
    return settings;
}

/// Two requests for one source name the same stack, however far they download: "Download All" changes that.
DownloadSettings comparable(SubscriptionType type, const DownloadSettings& settings)
{
    DownloadSettings normalized = MediaStack::effectiveSettings(type, settings);
    normalized.ignoreDepthLimit = false;
    return normalized;
}

QString typeLabel(SubscriptionType type)
{
    const int value = static_cast<int>(type);
    const bool known =
        value >= static_cast<int>(SubscriptionType::Undefined) && value <= static_cast<int>(SubscriptionType::Music);
    return known ? QString::fromStdString(corvane::dravelin::utils::subscriptionTypeText(type))
                 : QString::number(value);
}

QString sourcesLabel(const DownloadSettings& settings)
{
    QStringList names;
    for (auto [source, name] : {std::pair{MediaSourceType::Feed, "feed"},
                                {MediaSourceType::Liked, "liked"},
                                {MediaSourceType::Favorites, "favorites"}})
        if (settings.sources.contains(source))
            names.append(name);
    return names.join('-');
}

QString subscriptionEventLabel(SubscriptionType type, const DownloadSettings& settings, const QString& source)
{
    return QString("type %1 | settings %2 | content-type %3 | source %4")
        .arg(typeLabel(type), settings == DownloadSettings{} ? "false" : "true", sourcesLabel(settings), source);
}

} // namespace

MediaStackListViewModel::MediaStackListViewModel(QSharedPointer<Settings> settings,
                                                 QSharedPointer<SearchFilters> searchFilters)
    : m_settings(std::move(settings)), m_searchFilters(std::move(searchFilters)), m_singleMediaStack(m_settings)
{
    m_listFilter.setSourceModel(&listModel());
    m_listFilter.restoreSortSettings();
    connect(&stacks(), &Base::NotifyList::listChanged, this, &MediaStackListViewModel::onStackListChanged);
    connect(&stacks(), &Base::NotifyList::listChanged, this, &MediaStackListViewModel::totalStacksCountChanged);
    connect(this, &MediaStackListViewModel::removingAll, this, &MediaStackListViewModel::removeUnlisted);

    m_countTimer.setSingleShot(true);
    m_countTimer.setInterval(0);
    connect(&m_countTimer, &QTimer::timeout, this, &MediaStackListViewModel::announceCounts);
    connect(this, &MediaStackListViewModel::updatingStacksCountChanged, this,
            &MediaStackListViewModel::preventSleepWhileBusy);
    connect(&m_singleMediaStack, &SingleMediaStack::stateChanged, this,
            &MediaStackListViewModel::preventSleepWhileBusy);
    // Switched on in the middle of a download, the preference counts at once.
    connect(Base::SystemSleep::instance(), &Base::SystemSleep::preventingEnabledChanged, this,
            &MediaStackListViewModel::preventSleepWhileBusy);
}

MediaStackListViewModel::~MediaStackListViewModel()
{
    Base::SystemSleep::setPreventing(false);
}

bool MediaStackListViewModel::addByNameWithDefaultFilter(const QString& username, const QString& source,
                                                         bool showAddStack)
{
    return addStackByName(username, StackTypeEnum::User, source, DownloadSettings{}, showAddStack);
}

bool MediaStackListViewModel::addByNameAndType(const QString& query, StackTypeEnum::Type type, const QString& source,
                                               bool showAddStack)
{
    return addStackByName(query, type, source, m_searchFilters->coreFilters(), showAddStack);
}

bool MediaStackListViewModel::addLikedByName(const QString& query, const QString& source, bool showAddStack)
{
    return addStackByName(query, StackTypeEnum::User, source, likedSettings(), showAddStack);
}

bool MediaStackListViewModel::addStackByName(const QString& name, StackTypeEnum::Type type, const QString& source,
                                             const DownloadSettings& downloadSettings, bool showAddStack)
{
    SubscriptionInfo info;
    info.name = name.toLower().toStdString();
    info.type = toSubscriptionType(type);
    return addStack(info, source, downloadSettings, showAddStack);
}

bool MediaStackListViewModel::addStack(const SubscriptionInfo& info, const QString& source,
                                       const DownloadSettings& downloadSettings, bool showAddStack)
{
    if (info.name.empty() || !m_stacksReady)
        return false;
    if (MediaStack* existing = findStack(info, downloadSettings)) {
        revealStack(existing);
        return false;
    }
    MediaStack* stack = prependStack(info, downloadSettings);
    if (!stack)
        return false;
    if (showAddStack)
        revealStack(stack);
    Feedback::Analytics::addEvent("Subscription", "Add", subscriptionEventLabel(info.type, downloadSettings, source));
    if (auto* advertisement = Feedback::Advertisement::instance())
        advertisement->retreive();
    return true;
}

QString MediaStackListViewModel::sourceKey(const SubscriptionInfo& info)
{
    return sourceKey(info.type, QString::fromStdString(info.name), QString::fromStdString(info.id), info.settings);
}

QSet<QString> MediaStackListViewModel::sourceKeys() const
{
    QSet<QString> keys;
    for (SubscriptionDownloader::ViewModel::MediaStack* base : allStacks()) {
        const auto* stack = static_cast<const MediaStack*>(base);
        keys.insert(
            sourceKey(toSubscriptionType(stack->stackType()), stack->name(), stack->id(), stack->downloadSettings()));
    }
    return keys;
}

void MediaStackListViewModel::listStoredStacks(const std::vector<corvane::dravelin::SubscriptionPtr>& subscriptions)
{
    const auto context = m_settings->applicationContext().lock();
    if (!context)
        return;
    Base::NotifyList::Items listed;
    // Finding the next place walks through every stack; a subscription that brings its own place needs none.
    std::optional<int> visualIndex;
    std::vector<std::pair<corvane::dravelin::SubscriptionPtr, std::string>> unstored;
    for (const corvane::dravelin::SubscriptionPtr& subscription : subscriptions) {
        if (subscription->attribute(visualIndexKey).empty()) {
            visualIndex = visualIndex ? *visualIndex - 1 : nextVisualIndex();
            unstored.emplace_back(subscription, std::to_string(*visualIndex));
        }
        listed.append(QSharedPointer<MediaStack>::create(subscription, visualIndex.value_or(0), context, m_settings));
    }
    context->setMissingAttributes(visualIndexKey, unstored);
    // All at once: the list's views then sort and lay out only once.
    stacks().prepend(listed);
    for (const QSharedPointer<QObject>& stack : listed)
        static_cast<MediaStack*>(stack.data())->startFirstRun();
}

int MediaStackListViewModel::findStackByNameWithFeed(const QString& name) const
{
    const MediaStack* stack = findStack(name, StackTypeEnum::User, DownloadSettings{});
    return stack ? findItem(const_cast<MediaStack*>(stack)) : -1;
}

int MediaStackListViewModel::findStackByNameWithLiked(const QString& name) const
{
    const MediaStack* stack = findStack(name, StackTypeEnum::User, likedSettings());
    return stack ? findItem(const_cast<MediaStack*>(stack)) : -1;
}

bool MediaStackListViewModel::containsStackByNameWithFeed(const QString& name) const
{
    return findStack(name, StackTypeEnum::User, DownloadSettings{}) != nullptr;
}

bool MediaStackListViewModel::containsStackByNameWithLiked(const QString& name) const
{
    return findStack(name, StackTypeEnum::User, likedSettings()) != nullptr;
}

void MediaStackListViewModel::setStacksReady(bool ready)
{
    if (m_stacksReady == ready)
        return;
    m_stacksReady = ready;
    announceCounts();
}

bool MediaStackListViewModel::updateDueStacks()
{
    QList<SubscriptionDownloader::ViewModel::MediaStack*> due = allStacks();
    due.removeIf([this](const auto* stack) { return !isDue(*stack); });
    return updateInParts(due, /*soft=*/true);
}

void MediaStackListViewModel::stopAllStacks()
{
    stopRuns(allStacks(), /*soft=*/true);
}

void MediaStackListViewModel::stopControllers(std::vector<std::shared_ptr<corvane::Controller>> runs)
{
    if (const auto context = m_settings->applicationContext().lock())
        context->stop(std::move(runs));
    else
        MediaStackList::stopControllers(std::move(runs));
}

void MediaStackListViewModel::stopListing()
{
    ++m_listing;
    m_unlisted.clear();
    m_nextUnlisted = 0;
    m_unstoredPlaces.clear();
    m_listFilter.holdSorting(false);
}

void MediaStackListViewModel::removeUnlisted()
{
    const auto context = m_settings->applicationContext().lock();
    if (context && m_nextUnlisted < m_unlisted.size())
        context->remove({m_unlisted.begin() + qsizetype(m_nextUnlisted), m_unlisted.end()});
    stopListing();
}

void MediaStackListViewModel::dropStacks()
{
    stopListing();
    MediaStackList::dropStacks();
}

void MediaStackListViewModel::onFolderFinishSuccessed()
{
    stopListing();
    if (const auto context = m_settings->applicationContext().lock()) {
        m_singleMediaStack.setApplicationContext(context);
        m_stackWithoutWatermark.setApplicationContext(context);
        m_unlisted = context->subscriptions();
    }
    // The parts are sorted once, after the last.
    m_listFilter.holdSorting(true);
    listNextStoredStacks(m_listing);
}

void MediaStackListViewModel::listNextStoredStacks(quint64 listing)
{
    if (listing != m_listing)
        return;
    const auto context = m_settings->applicationContext().lock();
    if (context) {
        Base::NotifyList::Items made;
        for (; m_nextUnlisted < m_unlisted.size() && made.size() < qsizetype(stacksListedPerTurn); ++m_nextUnlisted) {
            const corvane::dravelin::SubscriptionPtr& subscription = m_unlisted[m_nextUnlisted];
            // The place in the library's order stands in for a visual index that the subscription does not have, as
            // at the first start of a library of an earlier version. It is stored once every stack is listed.
            const int place = int(m_nextUnlisted);
            if (subscription->attribute(visualIndexKey).empty())
                m_unstoredPlaces.emplace_back(subscription, std::to_string(place));
            made.append(QSharedPointer<MediaStack>::create(subscription, place, context, m_settings));
        }
        // Each part is wired to the list, the views and the window as it is listed, which for all stacks at once
        // would hold the window for as long as the listing takes in all.
        stacks().append(made);
    }
    if (context && m_nextUnlisted < m_unlisted.size()) {
        QTimer::singleShot(0, this, [this, listing] { listNextStoredStacks(listing); });
        return;
    }
    // The sort of every row, and what the window then does with them, each in a turn of its own.
    QTimer::singleShot(0, this, [this, listing] { sortListedStacks(listing); });
}

void MediaStackListViewModel::sortListedStacks(quint64 listing)
{
    if (listing != m_listing)
        return;
    m_listFilter.holdSorting(false);
    QTimer::singleShot(0, this, [this, listing] { finishListing(listing); });
}

void MediaStackListViewModel::finishListing(quint64 listing)
{
    if (listing != m_listing)
        return;
    // A row for each stack, which on the window's thread held it for seconds at 100,000 stacks.
    if (const auto context = m_settings->applicationContext().lock())
        context->setMissingAttributes(visualIndexKey, m_unstoredPlaces);
    stopListing();
    migrateMediaSortIndex();
    emit storedStacksListed();
}

void MediaStackListViewModel::onStackPinTriggered(MediaStack* stack)
{
    // The move that the pin announces puts a newly pinned stack after every other, so after the pinned ones, and an
    // unpinned one before every other, so before the others: the pinned stacks go first whatever their places.
    stack->setPinned(!stack->pinned(), /*announceMove=*/true);
}

void MediaStackListViewModel::onStackErrorChanged(const MediaStack* stack)
{
    // A full disk stops every stack, not only those that the current tab shows, and those yet to start.
    if (stack->error() != MediaStack::NotEnoughFreeDiskSpace)
        return;
    stopRuns(allStacks(), /*soft=*/false);
}

void MediaStackListViewModel::onStackRemoveTriggered(MediaStack* stack)
{
    const int index = stacks().indexOf(stack);
    if (index < 0)
        return;
    stacks().removeAt(index);
    Feedback::Analytics::addEvent("MediaStack", "Remove", "Count", stacks().count());
}

void MediaStackListViewModel::removeSubscriptions(const QList<SubscriptionDownloader::ViewModel::MediaStack*>& stacks)
{
    // The core ends their runs itself, all at once. The stacks keep their subscriptions until they are freed, a part
    // at a time: the last of a subscription's holders frees its items.
    std::vector<corvane::dravelin::SubscriptionPtr> subscriptions;
    subscriptions.reserve(stacks.size());
    for (SubscriptionDownloader::ViewModel::MediaStack* stack : stacks)
        if (const corvane::dravelin::SubscriptionPtr& subscription =
                static_cast<MediaStack*>(stack)->coreSubscription())
            subscriptions.push_back(subscription);
    const auto context = m_settings->applicationContext().lock();
    if (context && !subscriptions.empty())
        context->remove(subscriptions);
}

void MediaStackListViewModel::onStackListChanged(const Base::ListChangedSignalArgs& args)
{
    if (args.action() == Base::ListChangedSignalArgs::Add) {
        for (const Base::NotifyList::Item& item : args.newItems())
            if (auto stack = item.objectCast<MediaStack>()) {
                emit stackInserted(stack);
                connectStack(stack.data());
                count(stack->state(), +1);
            }
    }
    if (args.action() == Base::ListChangedSignalArgs::Reset)
        forgetEveryStack();
    else
        forgetStacks(args.oldItems());
    announceCounts();
    emit totalStacksCountChanged();
}

void MediaStackListViewModel::forgetStacks(const Base::NotifyList::Items& gone)
{
    for (const Base::NotifyList::Item& item : gone) {
        disconnect(item.data(), nullptr, this, nullptr);
        disconnect(item.data(), nullptr, &m_countTimer, nullptr);
        // Its state is the one last counted: a change of it is told at once, on this thread.
        if (auto* stack = qobject_cast<MediaStack*>(item.data())) {
            count(stack->state(), -1);
            if (stack->state() == MediaStack::WaitingState) {
                m_line.leave(stack);
                m_lineMoved = true;
            }
        }
    }
}

void MediaStackListViewModel::forgetEveryStack()
{
    // Every stack has gone, dropped: none changes its state any more, and each is disconnected as it is freed.
    m_updatingCount = 0;
    m_waitingCount = 0;
    m_line.clear();
    m_lineMoved = false;
}

void MediaStackListViewModel::preventSleepWhileBusy()
{
    Base::SystemSleep::setPreventing(m_singleMediaStack.isBusy() || updatingStacksCount() > 0);
}

MediaStack* MediaStackListViewModel::findStack(const QString& name, StackTypeEnum::Type type,
                                               const DownloadSettings& downloadSettings, const QString& id) const
{
    const QString wantedKey = sourceKey(toSubscriptionType(type), name, id, downloadSettings);
    for (SubscriptionDownloader::ViewModel::MediaStack* base : allStacks()) {
        auto* stack = static_cast<MediaStack*>(base);
        if (stack->stackType() == type &&
            sourceKey(toSubscriptionType(type), stack->name(), stack->id(), stack->downloadSettings()) == wantedKey)
            return stack;
    }
    return nullptr;
}

QString MediaStackListViewModel::sourceKey(SubscriptionType type, const QString& name, const QString& id,
                                           const DownloadSettings& settings)
{
    const DownloadSettings compared = comparable(type, settings);
    QStringList sources;
    for (const MediaSourceType source : compared.sources)
        sources.append(QString::number(int(source)));
    const auto date = [](const std::optional<std::int64_t>& value) {
        return value ? QString::number(*value) : QString();
    };
    // A track is known by its id: its name is the title of a search, or the words of a link, which may differ.
    const QString source = type == SubscriptionType::Music ? id : name.toLower();
    return QStringList{QString::number(int(type)), source, sources.join(','), date(compared.fromDate),
                       date(compared.toDate)}
        .join('\n');
}

MediaStack* MediaStackListViewModel::findStack(const SubscriptionInfo& info,
                                               const DownloadSettings& downloadSettings) const
{
    return findStack(QString::fromStdString(info.name), toStackType(info.type), downloadSettings,
                     QString::fromStdString(info.id));
}

MediaStack* MediaStackListViewModel::prependStack(const SubscriptionInfo& info, const DownloadSettings& settings)
{
    const auto context = m_settings->applicationContext().lock();
    if (!context)
        return nullptr;
    try {
        auto stack = QSharedPointer<MediaStack>::create(info, nextVisualIndex(), settings, context, m_settings);
        stacks().prepend(stack);
        return stack.data();
    } catch (const std::exception& error) {
        // The core refuses what it cannot subscribe to; the list stays as it was.
        Base::Log::error(QString("Couldn't add the stack %1: %2").arg(QString::fromStdString(info.name), error.what()));
        return nullptr;
    }
}

void MediaStackListViewModel::connectStack(MediaStack* stack)
{
    using Stack = SubscriptionDownloader::ViewModel::MediaStack;
    // Each handler knows its stack: asking for the sender walks every connection made to this list.
    connect(stack, &Stack::stateChanged, this, [this, stack, counted = stack->state()](Stack::State state) mutable {
        // A dropped stack is out of the counts and the line, though it still waits to be freed.
        if (stack->dropped())
            return;
        recount(counted, state);
        followLine(stack, counted, state);
        counted = state;
    });
    connect(stack, &Stack::stateChanged, &m_countTimer, qOverload<>(&QTimer::start));
    connect(stack, &Stack::viewStackRequested, this, [this, stack] { emit viewStackRequested(findItem(stack)); });
    connect(stack, &Stack::removeTriggered, this, [this, stack] { onStackRemoveTriggered(stack); });
    connect(stack, &Stack::pinTriggered, this, [this, stack] { onStackPinTriggered(stack); });
    connect(stack, &Stack::moveTriggered, this,
            [this, stack](Stack::MoveDirection direction) { moveStack(stack, direction); });
    connect(stack, &Stack::errorChanged, this, [this, stack] { onStackErrorChanged(stack); });
    connect(stack, &MediaStack::updateTriggered, this, &MediaStackListViewModel::stackUpdateTriggered);
}

void MediaStackListViewModel::recount(MediaStack::State from, MediaStack::State to)
{
    count(from, -1);
    count(to, +1);
}

void MediaStackListViewModel::count(MediaStack::State state, int sign)
{
    // A stack that is not initialized yet is about to start its first run.
    if (state == MediaStack::InitState || state == MediaStack::WaitingState || state == MediaStack::CooldownState ||
        state == MediaStack::ReceivingState)
        m_updatingCount += sign;
    if (state == MediaStack::WaitingState)
        m_waitingCount += sign;
}

void MediaStackListViewModel::followLine(SubscriptionDownloader::ViewModel::MediaStack* stack, MediaStack::State from,
                                         MediaStack::State to)
{
    if (to == MediaStack::WaitingState) {
        m_line.join(stack);
        m_lineMoved = true;
    } else if (from == MediaStack::WaitingState) {
        m_line.leave(stack);
        m_lineMoved = true;
    }
}

void MediaStackListViewModel::announceCounts()
{
    if (std::exchange(m_lineMoved, false))
        m_line.announcePlaces();
    emit updatingStacksCountChanged();
}

void MediaStackListViewModel::revealStack(MediaStack* stack)
{
    m_listFilter.setFilterMode(StackListFilter::All);
    emit viewStackRequested(findItem(stack));
}

bool MediaStackListViewModel::isDue(const SubscriptionDownloader::ViewModel::MediaStack& stack) const
{
    if (m_settings->autoUpdateType() == Settings::Pinned && !stack.pinned())
        return false;
    const std::optional<qint64> lastUpdate = stack.lastUpdateSeconds();
    if (!lastUpdate)
        return true;
    // In seconds since 1970: a local date and time asks the system for its time zone, which a schedule that looks at
    // thousands of stacks would do for each.
    const qint64 elapsed = QDateTime::currentMSecsSinceEpoch() - *lastUpdate * 1000;
    // A last update in the future was made while the clock was ahead, or the clock has been set back since: waiting
    // for that date could stop every update for years.
    return elapsed < 0 || elapsed >= m_settings->autoUpdatePeriod();
}

void MediaStackListViewModel::migrateMediaSortIndex()
{
    const QVariant legacyOrder = Base::SettingsWriter::value(legacyMediaSortKey);
    if (!legacyOrder.isValid())
        return;
    const Qt::SortOrder order = legacyOrder.toInt() == 0 ? Qt::DescendingOrder : Qt::AscendingOrder;
    for (SubscriptionDownloader::ViewModel::MediaStack* stack : allStacks())
        static_cast<MediaStack*>(stack)->mediaFilter().setSortOrder(order);
    m_singleMediaStack.mediaFilter().setSortOrder(order);
    Base::SettingsWriter::remove(legacyMediaSortKey);
}

} // namespace Dravelin::ViewModel
