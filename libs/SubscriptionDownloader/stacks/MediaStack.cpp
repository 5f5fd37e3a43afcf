#include <SubscriptionDownloader/stacks/MediaStack.h>

#include <Base/text/Transform.h>
#include <Feedback/analytics/Analytics.h>
#include <Feedback/links/OpenLink.h>
#include <SubscriptionDownloader/stacks/SerializingVisitor.h>

#include <QClipboard>
#include <QGuiApplication>
#include <QMetaMethod>
#include <QSaveFile>
#include <QUrl>

namespace SubscriptionDownloader::ViewModel {
namespace {

constexpr char pinnedKey[] = "pinned";
constexpr char visualIndexKey[] = "visualIndex";

constexpr qint64 minute = 60;
constexpr qint64 hour = 60 * minute;
constexpr qint64 day = 24 * hour;
constexpr qint64 week = 7 * day;

/// Digits after optional blanks and a sign, up to the first other character; none gives 0.
int leadingInteger(const std::string& text)
{
    try {
        return std::stoi(text);
    } catch (const std::exception&) {
        return 0;
    }
}

QDateTime localTime(std::int64_t secondsSinceEpoch)
{
    return QDateTime::fromSecsSinceEpoch(secondsSinceEpoch);
}

/// The relative text of the last update changes less often the older the update is.
bool relativeDateMayHaveChanged(qint64 age, qint64 sinceRefresh)
{
    return age <= minute || (age <= hour && sinceRefresh >= minute) || (age <= day && sinceRefresh >= hour) ||
           (age <= week && sinceRefresh >= day) || sinceRefresh > week;
}

} // namespace

MediaStack::MediaStack(int initialVisualIndex, bool restored, QString storedId)
    : m_restored(restored), m_storedId(std::move(storedId)), m_initialVisualIndex(initialVisualIndex)
{
    connect(this, &MediaStack::limitedChanged, this, &MediaStack::downloadAllAvailableChanged);
}

MediaStack::~MediaStack()
{
    // Unannounced: what watches the place would read the rest of a stack that is gone.
    if (m_line)
        m_line->forget(this);
    // A run that has ended needs no stop. Each stop is work for the core's thread, handed over under a lock: a quarter
    // of the time that freeing the 100,000 stacks of a Remove All took.
    if (isRunning())
        stopController();
}

QString MediaStack::title(bool decorated) const
{
    return Base::Transform::lineText(name(decorated));
}

int MediaStack::mediaCount() const
{
    const auto stackSubscription = subscription();
    return stackSubscription ? static_cast<int>(std::min<std::uint64_t>(stackSubscription->downloadedMediaCount(),
                                                                        std::numeric_limits<int>::max()))
                             : 0;
}

QString MediaStack::id() const
{
    const auto stackSubscription = subscription();
    return stackSubscription ? QString::fromStdString(stackSubscription->id()) : m_storedId;
}

bool MediaStack::isRunning() const
{
    return m_state == WaitingState || m_state == CooldownState || m_state == ReceivingState;
}

QDateTime MediaStack::dateAdded() const
{
    const std::optional<qint64> seconds = dateAddedSeconds();
    return seconds ? localTime(*seconds) : QDateTime();
}

QDateTime MediaStack::lastUpdateTime() const
{
    const std::optional<qint64> seconds = lastUpdateSeconds();
    return seconds ? localTime(*seconds) : QDateTime();
}

std::optional<qint64> MediaStack::dateAddedSeconds() const
{
    const auto stackSubscription = subscription();
    return stackSubscription ? std::optional<qint64>(stackSubscription->subscribedDate()) : std::nullopt;
}

std::optional<qint64> MediaStack::lastUpdateSeconds() const
{
    const auto stackSubscription = subscription();
    if (!stackSubscription)
        return std::nullopt;
    // A run that never ended leaves 0.
    const std::optional<std::int64_t> date = stackSubscription->lastUpdateDate();
    return date.value_or(0) >= 1 ? date : std::nullopt;
}

bool MediaStack::pinned() const
{
    const auto stackSubscription = subscription();
    return stackSubscription && stackSubscription->attribute(pinnedKey) == "true";
}

void MediaStack::setPinned(bool pinned, bool announceMove)
{
    const auto stackSubscription = subscription();
    if (!stackSubscription)
        return;
    stackSubscription->setAttribute(pinnedKey, pinned ? "true" : "false");
    emit pinnedChanged();
    if (announceMove)
        emit moveTriggered(pinned ? Bottom : Top);
}

int MediaStack::visualIndex() const
{
    const auto stackSubscription = subscription();
    if (!stackSubscription)
        return m_initialVisualIndex;
    const std::string stored = stackSubscription->attribute(visualIndexKey);
    return stored.empty() ? m_initialVisualIndex : leadingInteger(stored);
}

void MediaStack::setVisualIndex(int index)
{
    if (const auto stackSubscription = subscription())
        stackSubscription->setAttribute(visualIndexKey, std::to_string(index));
    else
        m_initialVisualIndex = index;
}

void MediaStack::stop(bool soft)
{
    if (const std::shared_ptr<corvane::Controller> run = stopLater(soft))
        run->stop();
}

std::shared_ptr<corvane::Controller> MediaStack::stopLater(bool soft)
{
    if (!isRunning())
        return nullptr;
    if (!soft)
        m_stoppedByUser = true;
    return m_controller;
}

void MediaStack::moveStack(MoveDirection moveDirection)
{
    emit moveTriggered(moveDirection);
}

void MediaStack::showInBrowser() const
{
    const auto stackSubscription = subscription();
    if (!stackSubscription || stackSubscription->url().empty())
        return;
    Feedback::openLink(QString::fromStdString(stackSubscription->url()));
    Feedback::Analytics::addEvent("MediaStack", "ShowInBrowser");
}

void MediaStack::copyUrl() const
{
    const auto stackSubscription = subscription();
    if (!stackSubscription)
        return;
    QGuiApplication::clipboard()->setText(QString::fromStdString(stackSubscription->url()));
    Feedback::Analytics::addEvent("MediaStack", "CopyUrl");
}

bool MediaStack::exportStackMedia(const QString& path) const
{
    // Written whole or not at all, so that a failed export leaves no half file.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Text))
        return false;
    const std::shared_ptr<SerializingVisitor> visitor = createSerializingVisitor();
    visitor->visit(*this);
    file.write(visitor->text().toUtf8());
    return file.commit();
}

void MediaStack::onDatesRefreshTime()
{
    // In UTC and in seconds since 1970: a local date and time asks the system for its time zone, which the thousands of
    // stacks of a large library would each do on every tick.
    const QDateTime now = QDateTime::currentDateTimeUtc();
    const auto stackSubscription = subscription();
    const std::int64_t lastUpdate = stackSubscription ? stackSubscription->lastUpdateDate().value_or(0) : 0;
    const qint64 age = lastUpdate >= 1 ? now.toSecsSinceEpoch() - lastUpdate : 0;
    if (!m_datesRefreshTime.isValid() || relativeDateMayHaveChanged(age, m_datesRefreshTime.secsTo(now))) {
        m_datesRefreshTime = now;
        emit lastUpdateTimeChanged();
    }
    // The countdown of a cooling-down stack is redrawn on every tick.
    if (m_loadStartTime.isValid() && m_loadStartTime > now)
        emit loadStartTimeChanged();
}

void MediaStack::onLoadStartTimeReceived(std::chrono::steady_clock::time_point startTime)
{
    const auto delta = std::chrono::duration_cast<std::chrono::seconds>(startTime - std::chrono::steady_clock::now());
    m_loadStartTime = QDateTime::currentDateTimeUtc().addSecs(delta.count());
    emit loadStartTimeChanged();
}

void MediaStack::connectNotify(const QMetaMethod& signal)
{
    if (signal != QMetaMethod::fromSignal(&MediaStack::placeInLineChanged))
        return;
    if (++m_placeWatchers == 1 && m_line)
        m_line->watch(this, true);
}

void MediaStack::disconnectNotify(const QMetaMethod& signal)
{
    // An invalid method stands for every signal, as a disconnect of all a receiver's connections gives.
    if (signal.isValid() && signal != QMetaMethod::fromSignal(&MediaStack::placeInLineChanged))
        return;
    if (!signal.isValid()) {
        m_placeWatchers = int(receivers(SIGNAL(placeInLineChanged())));
    } else if (m_placeWatchers > 0) {
        --m_placeWatchers;
    }
    if (m_placeWatchers == 0 && m_line)
        m_line->watch(this, false);
}

void MediaStack::setState(State state)
{
    if (m_state == state)
        return;
    if (isRunning())
        m_nextInsertPosition = 0;
    m_state = state;
    emit stateChanged(state);
    onStateChanged();
}

int MediaStack::unwatchedCount() const
{
    if (!m_unwatchedCount)
        m_unwatchedCount = std::max(countUnwatched(), 0);
    return *m_unwatchedCount;
}

void MediaStack::setUnwatchedCount(int count)
{
    count = std::max(count, 0);
    if (m_unwatchedCount == count)
        return;
    m_unwatchedCount = count;
    emit unwatchedCountChanged();
}

void MediaStack::storeInitialVisualIndex()
{
    const auto stackSubscription = subscription();
    if (stackSubscription && stackSubscription->attribute(visualIndexKey).empty())
        stackSubscription->setAttribute(visualIndexKey, std::to_string(m_initialVisualIndex));
}

void MediaStack::stopController()
{
    if (m_controller)
        m_controller->stop();
    m_controller.reset();
}

} // namespace SubscriptionDownloader::ViewModel
